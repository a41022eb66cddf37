/*
 * Binds a component to a wheel in the physics world: push copies tuning, mount and torques in, and
 * the queries read the simulated state back through the wheel handle. The handle is dropped on
 * disable, while the entry in the scene's wheel list stays until destruction. If enabling finds no
 * rigid body, a later push tries again.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void WheelCollider::onEnable() {
  scene_ = PhysicsSystem::sceneOf(engine());
  auto scene = scene_.lock();
  if (!scene) return;
  // Disabling leaves the list entry in place, so enabling again must not add a second one.
  if (!registered_) {
    scene->wheels.push_back(refTo(this));
    registered_ = true;
  }
  attach();
}

// The wheel's spin and contact state go with it; enabling again starts from a fresh record.
void WheelCollider::onDisable() {
  if (auto scene = scene_.lock()) scene->world.removeWheel(wheel_);
  wheel_ = {};
}

void WheelCollider::onDestroy() {
  onDisable();
  // Entries whose component is already gone are swept out too.
  if (auto scene = scene_.lock()) std::erase_if(scene->wheels, [this](const Ref<WheelCollider>& w) { return !w || w.is(this); });
  registered_ = false;
}

void WheelCollider::attach() {
  auto scene = scene_.lock();
  if (!scene || scene->world.exists(wheel_)) return;
  Rigidbody* rb = entity().getInParent<Rigidbody>();
  if (!rb || !rb->body()) {
    // Reported once per component, since every push retries the attach.
    if (!missingBodyReported_) log("WheelCollider: no rigid body above \"" + entity().path() + "\"; the wheel does nothing");
    missingBodyReported_ = true;
    return;
  }
  body_ = refTo(rb);
  wheel_ = scene->world.addWheel(rb->body(), {});
  push(scene->world);
}

// Fields and the mount (the entity's pose in the body's frame) go to the world.
void WheelCollider::push(PhysicsWorld& world) {
  // A disabled component has no wheel, and without this return the attach below would make one.
  if (!isActiveAndEnabled()) return;
  if (!world.exists(wheel_)) {
    attach();
    if (!world.exists(wheel_)) return;
  }
  Rigidbody* rb = body_.get();
  WheelSettings* s = world.wheelSettings(wheel_);
  if (!rb || !s) return;
  const Transform& t = transform();
  const Pose own{t.transformPoint(center), t.rotation()};
  // With an unrotated body at (10, 0, 0) and the wheel centre at (11, 0, 2), the mount becomes (1,
  // 0, 2).
  const Pose local = Pose{rb->transform().position(), rb->transform().rotation()}.inverse() * own;
  s->center = local.position;
  s->rotation = local.rotation;
  // Copies only the WheelTuning part, so the mount set above and `user` are kept.
  static_cast<WheelTuning&>(*s) = *this;
  WheelInput* in = world.wheelInput(wheel_);
  in->motorTorque = motorTorque;
  in->brakeTorque = std::max(brakeTorque, 0.0f);
  in->steerAngle = steerAngle;
}

// Points into the world's own wheel record, so don't hold it past the wheel's removal.
const WheelState* WheelCollider::state() const {
  auto scene = scene_.lock();
  return scene ? scene->world.wheelState(wheel_) : nullptr;
}

float WheelCollider::rpm() const {
  const WheelState* s = state();
  return s ? s->rpm : 0.0f;
}

bool WheelCollider::isGrounded() const {
  const WheelState* s = state();
  return s && s->grounded;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  const WheelState* s = state();
  auto scene = scene_.lock();
  hit = {};
  if (!s || !s->grounded || !scene) return false;
  hit.point = s->hit.point;
  hit.normal = s->hit.normal;
  hit.forwardDir = s->hit.forwardDir;
  hit.sidewaysDir = s->hit.sidewaysDir;
  hit.force = s->hit.force;
  hit.forwardSlip = s->hit.forwardSlip;
  hit.sidewaysSlip = s->hit.sidewaysSlip;
  // A ground collider without a component still counts as a hit, with `collider` and `entity` left
  // empty.
  if (Component* c = scene->colliderComponent(s->hit.user)) {
    hit.collider = refTo(c);
    hit.entity = c->entity().ref();
  }
  return true;
}

// Without a wheel this gives the bare mount, with no suspension travel, steering or spin.
void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
  if (const WheelState* s = state()) {
    position = s->worldPose.position;
    rotation = s->worldPose.rotation;
    return;
  }
  position = transform().transformPoint(center);
  rotation = transform().rotation();
}

float WheelCollider::sprungMass() const {
  const WheelState* s = state();
  return s ? s->sprungMass : 0.0f;
}

// Stored per body, so the last call among its wheels wins; stepWheels clamps the chosen count to 1
// to 100.
void WheelCollider::configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  auto scene = scene_.lock();
  Rigidbody* rb = body_.get();
  if (!scene || !rb) return;
  scene->world.setWheelSubsteps(rb->body(), {speedThreshold, stepsBelow, stepsAbove});
}

}  // namespace engine
