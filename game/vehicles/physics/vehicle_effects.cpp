// VehicleControl's visible and audible effects: tyres following the physics wheels,
// brake lights, collision sparks and crash sounds.
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/vehicles/physics/vehicle_control.h"

namespace game {

using engine::clamp01;
using engine::Quat;
using engine::Vec3;

// Places the visible tyres from the physics wheels and turns them by the wheel's rpm and steering
// angle. Both refs are dereferenced unchecked, so m_wheelDatas must hold only wheels with a live
// collider and tyre.
void VehicleControl::updateTyres() {
  const float dt = dtStep();
  const float scaleY = transform().localScale().y;
  for (const WheelData& d : m_wheelDatas) {
    engine::WheelCollider& w = *d.wheel.collider.get();
    engine::Entity& tire = *d.wheel.tireObj.get();
    const engine::Transform& wt = w.transform();
    Vec3 pose;
    Quat poseRotation;
    w.getWorldPose(pose, poseRotation);
    if (w.isGrounded()) {
      tire.transform().setPosition(pose);
    } else {
      // A wheel in the air hangs at the end of its suspension: with suspensionDistance 0.2 and a
      // scale of 1, the tyre sits 0.265 below the wheel centre.
      tire.transform().setPosition(wt.transformPoint(w.center) - wt.up() * ((w.suspensionDistance + 0.065f) * scaleY));
    }
    // The angle lives in a member so that it carries on from step to step. Motor wheels share one
    // counter and the others a second one, and each wheel adds its own turn to it.
    float& spin = d.wheel.motor ? newRotValueMotor : newRotValueIdle;
    spin += w.rpm() * dt * 2;
    const Quat mount = wt.rotation();
    tire.transform().setRotation(mount * Quat::euler(spin, w.steerAngle, mount.z));
  }
}

void VehicleControl::updateBrakeLights() {
  // Share of the remaining gap closed per step: 0.06 for a step of 0.02 s. The clamp keeps a long
  // step from overshooting the target.
  const float k = clamp01(3 * dtStep());
  // Negative throttle means braking only while the car is not reversing; in reverse it is the
  // drive input.
  const bool braking = (throttle < 0 && !reversing) || handBraking;
  if (EngineOptions.brakeMat) {
    const float e = EngineOptions.brakeMat->getFloat("_Emission", 0.0f);
    EngineOptions.brakeMat->setFloat("_Emission", e + ((braking ? 1.0f : 0.0f) - e) * k);
  }
  for (const auto& ref : EngineOptions.BrakeLights) {
    engine::Light* l = ref.get();
    if (!l) continue;
    l->intensity = braking ? l->intensity + (8 - l->intensity) * k : l->intensity * k;
  }
}

// Creates the single spark effect that all later collisions move about and replay. It is stopped
// at once so that nothing sprays when the car appears.
void VehicleControl::setupEffects() {
  const CollisionFX& fx = CrashEffects;
  if (fx.collisionParticles.empty() || !fx.useCollisionEffects) return;
  const engine::Transform& t = transform();
  engine::Entity* s = engine().instantiate(fx.collisionParticles, t.position(), t.rotation());
  if (!s) return;
  if (auto* ps = s->getInChildren<engine::ParticleSystem>(true)) ps->stop();
  sparkObject = s->ref();
}

// The spark effect is an entity separate from the car, so it is removed here. It may already have
// been destroyed, hence the check.
void VehicleControl::onDestroy() {
  if (engine::Entity* s = sparkObject.get(); s && !s->destroyed()) world().destroy(*s);
  sparkObject.reset();
}

void VehicleControl::playSpark() {
  if (engine::Entity* s = sparkObject.get())
    if (auto* ps = s->getInChildren<engine::ParticleSystem>(true)) ps->play();
}

void VehicleControl::stopSpark() {
  if (engine::Entity* s = sparkObject.get())
    if (auto* ps = s->getInChildren<engine::ParticleSystem>(true)) ps->stop();
}

engine::Routine VehicleControl::spark() {
  playSpark();
  co_await engine::waitSeconds(0.1);
  stopSpark();
}

// Plays one random crash sound and a short spark burst at the contact points. Contacts with the
// car itself, without contact points or below a speed of 10 only stop the sparks.
void VehicleControl::onCollisionEnter(const engine::Collision& c) {
  const CollisionFX& fx = CrashEffects;
  if (fx.crashSounds.empty() || fx.collisionParticles.empty() || !fx.useCollisionEffects) return;
  if (c.entity.get() == &entity() || c.contacts.empty() || m_currentSpeed < 10) {
    stopSpark();
    return;
  }
  const engine::ClipRef& clip = fx.crashSounds[engine().random.range(0, static_cast<int>(fx.crashSounds.size()))];
  if (engine::AudioSource* src = crashSound.get(); src && clip) {  // an empty slot plays nothing
    src->clip = clip;
    // Impulse divided by the step length gives the mean force: an impulse of 60 over 0.02 s is
    // 3000, which makes a volume of 0.6 before the limits apply.
    const float force = c.impulse.length() / time().fixedDeltaTime;
    src->volume = engine::clamp(force / 5000.0f, fx.minCrashVolume, fx.maxCrashVolume);
    src->play();
  }
  engine::Entity* s = sparkObject.get();
  if (!s) return;
  for (const engine::ContactPoint& p : c.contacts) {
    // There is one spark entity for all contacts, so each pass moves the same one, and it ends up
    // at the last contact point.
    s->transform().setPositionAndRotation(p.point, Quat::lookRotation(c.relativeVelocity.normalized(), p.normal));
    startRoutine(spark());
  }
}

// Scraping needs more speed than a first hit: above 20 the sparks follow the contact points, and
// at 20 or less they stop.
void VehicleControl::onCollisionStay(const engine::Collision& c) {
  const CollisionFX& fx = CrashEffects;
  if (fx.collisionParticles.empty() || !fx.useCollisionEffects) return;
  if (c.entity.get() == &entity() || c.contacts.empty()) return;
  engine::Entity* s = sparkObject.get();
  if (m_currentSpeed <= 20 || !s) {
    stopSpark();
    return;
  }
  for (const engine::ContactPoint& p : c.contacts) {
    s->transform().setPosition(p.point);
    playSpark();
    s->transform().setRotation(transform().rotation());
  }
}

void VehicleControl::onCollisionExit(const engine::Collision&) {
  if (CrashEffects.useCollisionEffects && !CrashEffects.collisionParticles.empty()) stopSpark();
}

}  // namespace game
