// The physics wheel's simulation: suspension from a ray cast, then the tyre integrated in
// sub-steps against the contact, with forces averaged over the step and applied to the body.
#include "engine/physics/wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world_impl.h"

namespace engine {

namespace {

// Below this ground speed slips are measured against it, so that they stay finite at rest.
constexpr float kMinSlipSpeed = 1.0f;  // m/s
constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * kPi);

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

// Shares of the body's mass carried by each wheel: inversely to its distance from the
// centre of mass in the body's ground plane.
void distributeSprungMass(PhysicsWorldImpl& w, BodyRec& b) {
  float total = 0;
  std::vector<float> weights;
  weights.reserve(b.wheels.size());
  for (WheelId id : b.wheels) {
    const WheelRec* wr = w.wheels.get(id);
    const Vec3 d = wr->settings.center - b.com;
    const float weight = 1.0f / (std::sqrt(d.x * d.x + d.z * d.z) + 0.05f);
    weights.push_back(weight);
    total += weight;
  }
  const float mass = b.settings.kinematic ? 0.0f : std::max(b.settings.mass, 1e-4f);
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    w.wheels.get(b.wheels[i])->state.sprungMass = total > 0 ? mass * weights[i] / total : 0;
  }
}

struct Mount {
  Vec3 position;
  Vec3 up;
  Quat steered;  // mount rotation with steering
};

Mount mountOf(const Pose& body, const WheelRec& wr) {
  const Quat mountRot = (body.rotation * wr.settings.rotation).normalized();
  return {body.apply(wr.settings.center), mountRot * Vec3::up(),
          (mountRot * Quat::angleAxis(wr.input.steerAngle, Vec3::up())).normalized()};
}

void updatePose(WheelRec& wr, const Mount& m, float extension) {
  wr.state.worldPose.position = m.position - m.up * extension;
  wr.state.worldPose.rotation = (m.steered * Quat::angleAxis(wr.state.spinAngle, Vec3::right())).normalized();
}

// Spin without ground: motor, spin damping and brake.
float spinFree(float omega, float motor, float brake, float damping, float inertia, float h) {
  omega += motor * h / inertia;
  omega /= 1.0f + damping * h / inertia;
  const float stop = std::max(brake, 0.0f) * h / inertia;
  return std::fabs(omega) <= stop ? 0.0f : omega - signOf(omega) * stop;
}

}  // namespace

void PhysicsWorldImpl::stepWheels(float dt) {
  const float g = fromBt(world.getGravity()).length();
  bodies.forEach([&](BodyId bodyId, BodyRec& b) {
    if (b.wheels.empty()) return;
    bool demand = false;
    for (WheelId id : b.wheels) {
      WheelInput& in = wheels.get(id)->input;
      // A torque or angle that is not finite counts as none.
      in.motorTorque = finiteOr0(in.motorTorque);
      in.brakeTorque = std::max(finiteOr0(in.brakeTorque), 0.0f);
      in.steerAngle = finiteOr0(in.steerAngle);
      demand |= in.motorTorque != 0 || in.steerAngle != wheels.get(id)->lastSteer;
    }
    if (demand) b.rigid->activate(true);
    distributeSprungMass(*this, b);
    const Pose bodyP = bodyPose(b);
    const bool simulate = b.simulated && b.rigid->isActive() && !b.settings.kinematic;
    const float speed = b.rigid->getLinearVelocity().length();
    const int steps = std::clamp(speed < b.substeps.speedThreshold ? b.substeps.stepsBelow : b.substeps.stepsAbove, 1, 100);
    const float h = dt / static_cast<float>(steps);
    QueryFilter filter;
    filter.layerMask = b.collideMask;
    filter.ignoreBody = bodyId;
    // First every wheel finds its ground, so that each knows how many share the load.
    struct Contact {
      bool hit = false;
      RaycastHit ray;
    };
    std::vector<Contact> contacts(b.wheels.size());
    int grounded = 0;
    for (size_t i = 0; i < b.wheels.size() && simulate; ++i) {
      const WheelRec& wr = *wheels.get(b.wheels[i]);
      const Mount m = mountOf(bodyP, wr);
      const float r = std::max(wr.settings.radius, 1e-3f);
      // The ray starts one radius above the mount, so that a wheel pushed past full
      // compression still finds the ground.
      const Vec3 from = m.position + m.up * r;
      auto hits = rayHits(from, from - m.up * (std::max(wr.settings.suspensionDistance, 0.0f) + 2 * r), filter, true);
      if (!hits.empty()) {
        contacts[i] = {true, hits.front()};
        ++grounded;
      }
    }

    for (size_t i = 0; i < b.wheels.size(); ++i) {
      WheelRec& wr = *wheels.get(b.wheels[i]);
      const WheelSettings& s = wr.settings;
      WheelState& st = wr.state;
      wr.lastSteer = wr.input.steerAngle;
      const Mount m = mountOf(bodyP, wr);
      const float r = std::max(s.radius, 1e-3f);
      const float travel = std::max(s.suspensionDistance, 0.0f);
      const float inertia = std::max(0.5f * s.mass * r * r, 1e-3f);
      if (!simulate) {
        // Asleep or kinematic: the wheel keeps its contact and only follows the body.
        if (!b.rigid->isActive()) st.angularVelocity = 0;
        st.rpm = st.angularVelocity * kRpmPerRadPerSecond;
        continue;
      }
      if (!contacts[i].hit) {
        st.grounded = false;
        st.hit = {};
        st.compression = 0;
        st.angularVelocity = spinFree(st.angularVelocity, wr.input.motorTorque, wr.input.brakeTorque, s.wheelDampingRate, inertia, dt);
      } else {
        const RaycastHit& hit = contacts[i].ray;
        const float extension = hit.distance - 2 * r;  // < 0 past full compression
        const float compression = travel - extension;
        const Vec3 n = hit.normal;
        const BodyRec* groundBody = bodies.get(hit.body);
        const Vec3 groundV = groundBody ? fromBt(groundBody->rigid->getVelocityInLocalPoint(
                                              toBt(hit.point) - groundBody->rigid->getCenterOfMassPosition()))
                                        : Vec3{};
        const btVector3 arm = toBt(hit.point + m.up * s.forceAppPointDistance) - b.rigid->getCenterOfMassPosition();
        const Vec3 pointV = fromBt(b.rigid->getVelocityInLocalPoint(arm));
        const Vec3 rel = pointV - groundV;

        // Suspension: the sprung mass is carried at the target position; the spring and
        // damper act around it; past full compression a stiff stop takes over.
        const float rate = -dot(rel, m.up);
        float load = st.sprungMass * g + s.spring * (compression - s.targetPosition * travel) + s.damper * rate;
        if (extension < 0) load += 10.0f * s.spring * -extension + s.damper * std::max(rate, 0.0f);
        load = std::max(load, 0.0f);

        // Tyre frame on the ground plane.
        Vec3 fwd = projectOnPlane(m.steered * Vec3::forward(), n).normalized();
        if (fwd.sqrLength() == 0) fwd = m.steered * Vec3::forward();
        const Vec3 side = cross(n, fwd).normalized();
        // The mass the tyre moves at its contact: the body's resistance there (turning
        // included), shared among the wheels on the ground, never more than it carries.
        auto contactMass = [&](Vec3 dir) {
          const btVector3 c = arm.cross(toBt(dir));
          const float inv = b.rigid->getInvMass() + c.dot(b.rigid->getInvInertiaTensorWorld() * c);
          const float pointMass = inv > 0 ? 1.0f / inv : st.sprungMass;
          return std::max(std::min(st.sprungMass, pointMass / static_cast<float>(std::max(grounded, 1))), 1.0f);
        };
        const float massX = contactMass(fwd), massY = contactMass(side);
        float vLong = dot(rel, fwd), vSide = dot(rel, side);
        const float peakX = s.forwardFriction.peak() * load, peakY = s.sidewaysFriction.peak() * load;
        float omega = st.angularVelocity, impulseX = 0, impulseY = 0, slipX = 0, slipY = 0;
        for (int k = 0; k < steps; ++k) {
          omega += wr.input.motorTorque * h / inertia;
          omega /= 1.0f + s.wheelDampingRate * h / inertia;
          const float denom = std::max(std::fabs(vLong), kMinSlipSpeed);
          const float slide = omega * r - vLong;
          slipX = slide / denom;
          slipY = vSide / denom;
          float fx = s.forwardFriction.evaluate(slipX) * load;
          float fy = s.sidewaysFriction.evaluate(slipY) * load;
          if (peakX > 0 && peakY > 0) {  // both directions share one grip budget
            const float e = (fx / peakX) * (fx / peakX) + (fy / peakY) * (fy / peakY);
            if (e > 1) {
              const float k1 = 1.0f / std::sqrt(e);
              fx *= k1;
              fy *= k1;
            }
          }
          // Never push past zero slip within a sub-step: at low speed this holds the car
          // still instead of jittering around rest.
          fx = std::min(fx, std::fabs(slide) / (h * (r * r / inertia + 1.0f / massX))) * signOf(slide);
          fy = -std::min(fy, std::fabs(vSide) * massY / h) * signOf(vSide);
          omega -= fx * r * h / inertia;
          vLong += fx * h / massX;
          vSide += fy * h / massY;
          omega = spinFree(omega, 0, wr.input.brakeTorque, 0, inertia, h);
          impulseX += fx * h;
          impulseY += fy * h;
        }
        st.angularVelocity = omega;
        const Vec3 force = n * load + fwd * (impulseX / dt) + side * (impulseY / dt);
        b.rigid->applyForce(toBt(force), arm);
        if (BodyRec* ground = bodies.get(hit.body); ground && !ground->settings.kinematic) {
          ground->rigid->applyForce(toBt(-force), toBt(hit.point) - ground->rigid->getCenterOfMassPosition());
          ground->rigid->activate(true);
        }
        st.grounded = true;
        st.compression = compression;
        st.hit = {hit.point, n, hit.collider, hit.body, hit.user, load, fwd, side, slipX, slipY};
      }
      st.rpm = st.angularVelocity * kRpmPerRadPerSecond;
      st.spinAngle = repeat(st.spinAngle + st.angularVelocity * dt * kRad2Deg, 360.0f);
    }
  });
}

void PhysicsWorldImpl::placeWheels() {
  bodies.forEach([&](BodyId, BodyRec& b) {
    if (b.wheels.empty()) return;
    const Pose bodyP = bodyPose(b);
    for (WheelId id : b.wheels) {
      WheelRec& wr = *wheels.get(id);
      const float travel = std::max(wr.settings.suspensionDistance, 0.0f);
      updatePose(wr, mountOf(bodyP, wr), wr.state.grounded ? travel - std::clamp(wr.state.compression, 0.0f, travel) : travel);
    }
  });
}

// ---------------------------------------------------------------- public API

WheelId PhysicsWorld::addWheel(BodyId body, const WheelSettings& settings) {
  BodyRec* b = impl_->bodies.get(body);
  if (!b) return {};
  WheelRec rec;
  rec.body = body;
  rec.settings = settings;
  const WheelId id = impl_->wheels.insert(std::move(rec));
  b->wheels.push_back(id);
  WheelRec& wr = *impl_->wheels.get(id);
  updatePose(wr, mountOf(impl_->bodyPose(*b), wr), std::max(settings.suspensionDistance, 0.0f));
  return id;
}

void PhysicsWorld::removeWheel(WheelId wheel) {
  const WheelRec* wr = impl_->wheels.get(wheel);
  if (!wr) return;
  if (BodyRec* b = impl_->bodies.get(wr->body)) std::erase(b->wheels, wheel);
  impl_->wheels.erase(wheel);
}

bool PhysicsWorld::exists(WheelId wheel) const { return impl_->wheels.contains(wheel); }
BodyId PhysicsWorld::bodyOf(WheelId wheel) const {
  const WheelRec* wr = impl_->wheels.get(wheel);
  return wr ? wr->body : BodyId{};
}
WheelSettings* PhysicsWorld::wheelSettings(WheelId wheel) {
  WheelRec* wr = impl_->wheels.get(wheel);
  return wr ? &wr->settings : nullptr;
}
WheelInput* PhysicsWorld::wheelInput(WheelId wheel) {
  WheelRec* wr = impl_->wheels.get(wheel);
  return wr ? &wr->input : nullptr;
}
const WheelState* PhysicsWorld::wheelState(WheelId wheel) const {
  const WheelRec* wr = impl_->wheels.get(wheel);
  return wr ? &wr->state : nullptr;
}
void PhysicsWorld::setWheelSubsteps(BodyId body, const WheelSubsteps& substeps) {
  if (BodyRec* b = impl_->bodies.get(body)) b->substeps = substeps;
}
WheelSubsteps PhysicsWorld::wheelSubsteps(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b ? b->substeps : WheelSubsteps{};
}

}  // namespace engine
