/*
 * Ties an entity to one simulated body: creation makes the body at the entity's pose and takes in
 * the colliders of its subtree, and destruction hands them on. After creation, changed public
 * fields reach the world only through pushSettings, whereas velocity, force and pose calls go
 * straight there by the body handle. The scene is held weakly, so each call locks it first. Once
 * it is gone, setters do nothing and getters answer with zero, false or the entity's transform.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace engine {

namespace {
// Feeds both createBody and the comparison in pushSettings, so a new field has to be added in both
// functions for later changes to reach the world.
BodySettings settingsOf(const Rigidbody& r) {
  BodySettings s;
  s.mass = r.mass;
  s.drag = r.drag;
  s.angularDrag = r.angularDrag;
  s.kinematic = r.isKinematic;
  s.useGravity = r.useGravity;
  s.freezePosition = r.freezePosition;
  s.freezeRotation = r.freezeRotation;
  return s;
}

// The colliders that belong to `rb`: in its subtree, down to the next rigid body.
void collidersOf(const Entity& e, const Rigidbody* rb, std::vector<Collider*>& out) {
  // Tested before any collider is taken, so an entity with another body drops out with its whole
  // subtree. With `rb` on A, a second body on child B and colliders on both, only A's is
  // collected.
  for (Rigidbody* other : e.getAll<Rigidbody>()) {
    if (other != rb) return;
  }
  for (Collider* c : e.getAll<Collider>()) out.push_back(c);
  for (Entity* child : e.children()) collidersOf(*child, rb, out);
}
}  // namespace

void Rigidbody::onCreate() {
  scene_ = PhysicsSystem::sceneOf(engine());
  auto scene = scene_.lock();
  if (!scene) return;
  // Kept as the baseline, so that the first pushSettings sends only what changed since creation.
  pushed_ = settingsOf(*this);
  lastPosition_ = transform().position();
  lastRotation_ = transform().rotation();
  lastVersion_ = transform().worldVersion();
  body_ = scene->world.createBody(pushed_, {lastPosition_, lastRotation_});
  // Leads from the handle back to this component; onDestroy has to erase it while body_ still
  // holds the same id.
  scene->bodies[PhysicsScene::bodyKey(body_)] = refTo(this);
  // Colliders created before this body (earlier on the entity or in the subtree) join it.
  std::vector<Collider*> owned;
  collidersOf(entity(), this, owned);
  for (Collider* c : owned) {
    if (c->key_) c->attach();
  }
}

void Rigidbody::onEnable() {
  if (auto scene = scene_.lock()) {
    // The entity may have moved while disabled, so the body is placed before simulation resumes.
    scene->world.teleport(body_, {transform().position(), transform().rotation()});
    scene->world.setSimulated(body_, true);
  }
}

// The body and its handle survive, so that onEnable can resume the same one.
void Rigidbody::onDisable() {
  if (auto scene = scene_.lock()) scene->world.setSimulated(body_, false);
}

void Rigidbody::onDestroy() {
  auto scene = scene_.lock();
  if (!scene) return;
  std::vector<Collider*> owned;
  // Collected once and used twice: to detach while the body still exists, and to attach again
  // after it is destroyed.
  collidersOf(entity(), this, owned);
  scene->bodies.erase(PhysicsScene::bodyKey(body_));
  for (Collider* c : owned) c->detach();
  scene->world.destroyBody(body_);
  body_ = {};
  // Colliders that stay behind stand static (or join a rigid body further up).
  for (Collider* c : owned) {
    // A collider whose entity is destroyed as well stays detached.
    if (c->key_ && !c->entity().destroyed()) c->attach(this);
  }
}

// Compares with the last pushed copy, not with the world. A mass going from 1 to 2 causes one
// setMass call and none on the next push; a value set directly in the world goes unnoticed here.
void Rigidbody::pushSettings(PhysicsWorld& world) {
  const BodySettings s = settingsOf(*this);
  if (s.kinematic != pushed_.kinematic) world.setKinematic(body_, s.kinematic);
  if (s.mass != pushed_.mass) world.setMass(body_, s.mass);
  if (s.drag != pushed_.drag) world.setDrag(body_, s.drag);
  if (s.angularDrag != pushed_.angularDrag) world.setAngularDrag(body_, s.angularDrag);
  if (s.useGravity != pushed_.useGravity) world.setUseGravity(body_, s.useGravity);
  if (s.freezePosition != pushed_.freezePosition) world.setFreezePosition(body_, s.freezePosition);
  if (s.freezeRotation != pushed_.freezeRotation) world.setFreezeRotation(body_, s.freezeRotation);
  pushed_ = s;
}

Vec3 Rigidbody::velocity() const {
  auto scene = scene_.lock();
  return scene ? scene->world.velocity(body_) : Vec3{};
}
void Rigidbody::setVelocity(Vec3 v) {
  if (auto scene = scene_.lock()) scene->world.setVelocity(body_, v);
}
Vec3 Rigidbody::angularVelocity() const {
  auto scene = scene_.lock();
  return scene ? scene->world.angularVelocity(body_) : Vec3{};
}
void Rigidbody::setAngularVelocity(Vec3 w) {
  if (auto scene = scene_.lock()) scene->world.setAngularVelocity(body_, w);
}
Vec3 Rigidbody::pointVelocity(Vec3 p) const {
  auto scene = scene_.lock();
  return scene ? scene->world.pointVelocity(body_, p) : Vec3{};
}
// Reads the body in the world, which can differ from the entity's transform until the pose is
// written back after the step.
Vec3 Rigidbody::position() const {
  auto scene = scene_.lock();
  return scene ? scene->world.pose(body_).position : transform().position();
}
Quat Rigidbody::rotation() const {
  auto scene = scene_.lock();
  return scene ? scene->world.pose(body_).rotation : transform().rotation();
}
// The mode is passed on as given; nothing is scaled by mass or time step here.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
  if (auto scene = scene_.lock()) scene->world.addForce(body_, f, mode);
}
void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) {
  if (auto scene = scene_.lock()) scene->world.addRelativeForce(body_, f, mode);
}
void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  if (auto scene = scene_.lock()) scene->world.addForceAtPosition(body_, f, p, mode);
}
void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
  if (auto scene = scene_.lock()) scene->world.addTorque(body_, t, mode);
}
void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) {
  if (auto scene = scene_.lock()) scene->world.addRelativeTorque(body_, t, mode);
}
void Rigidbody::movePosition(Vec3 p) {
  if (auto scene = scene_.lock()) scene->world.movePosition(body_, p);
}
void Rigidbody::moveRotation(Quat r) {
  if (auto scene = scene_.lock()) scene->world.moveRotation(body_, r);
}
Vec3 Rigidbody::centerOfMass() const {
  auto scene = scene_.lock();
  return scene ? scene->world.centerOfMass(body_) : Vec3{};
}
void Rigidbody::setCenterOfMass(Vec3 local) {
  if (auto scene = scene_.lock()) scene->world.setCenterOfMass(body_, local);
}
void Rigidbody::resetCenterOfMass() {
  if (auto scene = scene_.lock()) scene->world.resetCenterOfMass(body_);
}
// Without a scene the entity's position stands in, with no local offset of the centre of mass
// added.
Vec3 Rigidbody::worldCenterOfMass() const {
  auto scene = scene_.lock();
  return scene ? scene->world.worldCenterOfMass(body_) : transform().position();
}
// False also covers a missing scene, so it does not prove that the body is awake.
bool Rigidbody::isSleeping() const {
  auto scene = scene_.lock();
  return scene && scene->world.sleeping(body_);
}
void Rigidbody::wakeUp() {
  if (auto scene = scene_.lock()) scene->world.wakeUp(body_);
}

}  // namespace engine
