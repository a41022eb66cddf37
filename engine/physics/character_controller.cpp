/*
 * Connects an entity's transform to a capsule mover in the physics scene. Creation registers the
 * component under a fresh key and builds the mover; each move first brings outside changes of
 * fields and transform into the mover, then sweeps and writes the resulting position back. The
 * scene is held weakly, so every use locks it and does nothing once it is gone.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/entity.h"
#include "engine/physics/physics_system.h"

namespace engine {

void CharacterController::onCreate() {
  scene_ = PhysicsSystem::sceneOf(engine());
  auto scene = scene_.lock();
  if (!scene) return;
  // The key must exist before build, which hands it to the collider as its user value.
  key_ = scene->nextKey++;
  scene->colliders[key_] = refTo<Component>(this);
  build(*scene);
}

CharacterSettings CharacterController::settingsNow() const {
  CharacterSettings s;
  s.height = height;
  s.radius = radius;
  s.center = center;
  s.slopeLimit = slopeLimit;
  s.stepOffset = stepOffset;
  s.minMoveDistance = minMoveDistance;
  s.layer = entity().layer;
  s.user = key_;
  return s;
}

void CharacterController::build(PhysicsScene& scene) {
  // The mover holds only handles, so overwriting it without this would leave the old body in the
  // world.
  if (mover_.body()) mover_.destroy(scene.world);
  mover_ = CharacterMover(scene.world, settingsNow(), transform().position(), transform().rotation());
  if (!isActiveAndEnabled()) scene.world.setEnabled(mover_.collider(), false);
}

void CharacterController::onEnable() {
  if (auto scene = scene_.lock()) {
    // The entity may have moved while disabled, so the capsule is placed before it is switched on.
    mover_.setPosition(scene->world, transform().position());
    scene->world.setEnabled(mover_.collider(), true);
  }
}

void CharacterController::onDisable() {
  if (auto scene = scene_.lock()) scene->world.setEnabled(mover_.collider(), false);
}

void CharacterController::onDestroy() {
  if (auto scene = scene_.lock()) {
    mover_.destroy(scene->world);
    scene->colliders.erase(key_);
  }
}

uint8_t CharacterController::move(Vec3 motion) {
  auto scene = scene_.lock();
  if (!scene || !isActiveAndEnabled()) return kCollidedNone;
  const CharacterSettings now = settingsNow(), was = mover_.settings();
  if (now.height != was.height || now.radius != was.radius || !(now.center == was.center) ||
      now.slopeLimit != was.slopeLimit || now.stepOffset != was.stepOffset ||
      now.minMoveDistance != was.minMoveDistance || now.layer != was.layer) {
    build(*scene);  // fields changed since the capsule was made
  }
  Transform& t = transform();
  // The tolerance keeps rounding noise from counting as a teleport, which would clear the mover's
  // velocity.
  if (distance(t.position(), mover_.position()) > 1e-5f) mover_.setPosition(scene->world, t.position());
  const Quat r = t.rotation();
  if (angle(r, mover_.rotation()) > 1e-3f) mover_.setRotation(scene->world, r);
  const uint8_t flags = mover_.move(scene->world, motion);
  t.setPosition(mover_.position());
  return flags;
}

}  // namespace engine
