/*
 * Ties the entity side to the physics world: it carries transforms in and out around each step,
 * turns the world's events into component callbacks, and answers queries in terms of components.
 * The maps in the shared scene translate the world's user keys and body handles back to
 * components. Each rigid body and static collider remembers the pose and transform version last
 * exchanged; pushing and pulling both update that memory for bodies, which is how a pose written
 * by physics is told apart from one set by game code. Queries build a filter from the caster, run
 * in the world and resolve the raw hits.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

namespace {
// Differences up to these limits count as rounding, so a pose that went through a transform and
// back is not taken for a move.
constexpr float kMovedDistance = 1e-5f;
constexpr float kMovedDegrees = 1e-3f;

bool moved(Vec3 a, Vec3 b, const Quat& ra, const Quat& rb) {
  return distance(a, b) > kMovedDistance || angle(ra, rb) > kMovedDegrees;
}
}  // namespace

Component* PhysicsScene::colliderComponent(uint64_t user) const {
  auto it = colliders.find(user);
  return it == colliders.end() ? nullptr : it->second.get();
}

Rigidbody* PhysicsScene::rigidbodyOf(BodyId body) const {
  auto it = bodies.find(bodyKey(body));
  return it == bodies.end() ? nullptr : it->second.get();
}

PhysicsSystem::PhysicsSystem() : scene_(std::make_shared<PhysicsScene>()) {}

std::weak_ptr<PhysicsScene> PhysicsSystem::sceneOf(const Engine& engine) {
  if (PhysicsSystem* p = of(engine)) return p->share();
  // The flag is static, so one message covers all engines of the process.
  static bool reported = false;
  if (!reported) log("Physics: the engine has no physics system; physics components do nothing");
  reported = true;
  return {};
}

void PhysicsSystem::simulate(Engine& engine, float dt) {
  // A dt that is not positive is ignored there, and the world then steps with its previous length.
  // Callbacks come last, after the transforms hold the new poses, so they see the result of this
  // step.
  scene_->world.setFixedStep(dt);
  pushTransforms();
  scene_->world.step();
  pullTransforms();
  dispatch();
}

// Game code moved entities by their transforms: bodies teleport there, static colliders
// follow, colliders take their entity's new layer, wheels take their fields.
void PhysicsSystem::pushTransforms() {
  PhysicsWorld& w = scene_->world;
  for (auto& [key, ref] : scene_->bodies) {
    Rigidbody* rb = ref.get();
    if (!rb || !rb->body_) continue;
    // Comes before the version check, because settings can change on a body whose transform did
    // not.
    rb->pushSettings(w);
    const Transform& t = rb->transform();
    const uint64_t version = t.worldVersion();
    if (version == rb->lastVersion_) continue;  // nothing moved it since the last look
    rb->lastVersion_ = version;
    const Vec3 p = t.position();
    const Quat r = t.rotation();
    // The version can change while the pose ends up the same. Comparing poses avoids a needless
    // teleport, which would wake the body and drop a pending kinematic move.
    if (moved(p, rb->lastPosition_, r, rb->lastRotation_)) {
      w.teleport(rb->body_, {p, r});
      rb->lastPosition_ = p;
      rb->lastRotation_ = r;
    }
  }
  // Dead references go first; the loop below uses each pointer without a null check.
  std::erase_if(scene_->colliderList, [](const Ref<Collider>& c) { return !c; });
  for (const Ref<Collider>& ref : scene_->colliderList) {
    Collider* c = ref.get();
    if (!c->id_) continue;
    // What the collider was built from has changed, so it is attached anew. Its layer and pose
    // checks wait for the next step.
    if (!(c->built() == c->built_)) {
      c->attach();
      continue;
    }
    if (c->entity().layer != c->lastLayer_) {
      w.setLayer(c->id_, c->entity().layer);
      c->lastLayer_ = c->entity().layer;
    }
    // A collider on a body moves with that body; only static ones need their pose pushed.
    if (c->body_) continue;
    const Transform& t = c->transform();
    const uint64_t version = t.worldVersion();
    if (version == c->lastVersion_) continue;  // a static collider that did not move: the common case
    c->lastVersion_ = version;
    const Pose now{t.position(), t.rotation()};
    if (moved(now.position, c->lastPose_.position, now.rotation, c->lastPose_.rotation)) {
      w.setStaticPose(c->id_, now);
      c->lastPose_ = now;
    }
  }
  std::erase_if(scene_->wheels, [](const Ref<WheelCollider>& wc) { return !wc; });
  for (const Ref<WheelCollider>& ref : scene_->wheels) ref.get()->push(w);
}

void PhysicsSystem::pullTransforms() {
  PhysicsWorld& w = scene_->world;
  for (auto& [key, ref] : scene_->bodies) {
    Rigidbody* rb = ref.get();
    if (!rb || !rb->body_ || !w.simulated(rb->body_) || !rb->entity().activeInHierarchy()) continue;
    const Pose p = w.pose(rb->body_);
    Transform& t = rb->transform();
    // A resting body does not touch its transform, so the version stays put and the next push can
    // skip it.
    if (!moved(p.position, rb->lastPosition_, p.rotation, rb->lastRotation_)) continue;
    t.setPositionAndRotation(p.position, p.rotation);
    // The values are read back from the transform, not copied from p, since storing them may
    // round. The next push then compares like with like and does not teleport the body to the pose
    // it just reported.
    rb->lastPosition_ = t.position();
    rb->lastRotation_ = t.rotation();
    rb->lastVersion_ = t.worldVersion();
  }
}

namespace {

// Calls `hook` on every component of the collider's entity and of its rigid body's
// entity (once when they are the same), while the entity is active.
template <class F>
void deliver(Component& self, Rigidbody* body, F&& hook) {
  Entity* targets[2] = {&self.entity(), body ? &body->entity() : nullptr};
  if (targets[1] == targets[0]) targets[1] = nullptr;
  for (Entity* e : targets) {
    // Checked separately for each target just before its turn, so callbacks on the first entity
    // can still deactivate the second.
    if (!e || !e->activeInHierarchy()) continue;
    const auto components = e->components();  // a callback may add components
    for (const auto& c : components) hook(*c);
  }
}

}  // namespace

void PhysicsSystem::dispatch() {
  // Events are read by index: a callback may remove colliders, but the lists are only
  // rebuilt by the next step.
  const PhysicsWorld& w = scene_->world;
  const auto& collisions = w.collisionEvents();
  for (size_t i = 0; i < collisions.size(); ++i) {
    const CollisionEvent& e = collisions[i];
    if (!w.deliverable(e)) continue;
    Component* self = scene_->colliderComponent(e.selfUser);
    if (!self) continue;
    Component* other = scene_->colliderComponent(e.otherUser);
    Collision col;
    // The other collider's component may be gone, for example on an exit. The callback is still
    // made, with entity and collider left empty.
    if (other) {
      col.entity = other->entity().ref();
      col.collider = refTo(other);
    }
    if (Rigidbody* rb = scene_->rigidbodyOf(e.otherBody)) col.rigidbody = refTo<Component>(rb);
    col.ownCollider = refTo(self);
    col.contacts = e.contacts;
    col.impulse = e.impulse;
    col.relativeVelocity = e.relativeVelocity;
    deliver(*self, scene_->rigidbodyOf(e.selfBody), [&](Component& c) {
      // Asked again before each hook, because an earlier one may have disabled or removed a
      // collider of this pair.
      if (!w.deliverable(e)) return;
      switch (e.phase) {
        case ContactPhase::Enter: c.onCollisionEnter(col); break;
        case ContactPhase::Stay: c.onCollisionStay(col); break;
        case ContactPhase::Exit: c.onCollisionExit(col); break;
      }
    });
  }
  const auto& triggers = w.triggerEvents();
  for (size_t i = 0; i < triggers.size(); ++i) {
    const TriggerEvent& e = triggers[i];
    if (!w.deliverable(e)) continue;
    Component* self = scene_->colliderComponent(e.selfUser);
    Component* other = scene_->colliderComponent(e.otherUser);
    if (!self || !other) continue;  // nothing to name once the other collider is gone
    // Held as a reference, not a pointer, so that a hook which destroys the other component stops
    // the remaining hooks.
    const Ref<Component> otherRef = refTo(other);
    deliver(*self, scene_->rigidbodyOf(e.selfBody), [&](Component& c) {
      Component* o = otherRef.get();
      if (!o || !w.deliverable(e)) return;
      switch (e.phase) {
        case ContactPhase::Enter: c.onTriggerEnter(*o); break;
        case ContactPhase::Stay: c.onTriggerStay(*o); break;
        case ContactPhase::Exit: c.onTriggerExit(*o); break;
      }
    });
  }
}

// ---------------------------------------------------------------- queries

QueryFilter PhysicsSystem::filterOf(const PhysicsQuery& q) const {
  QueryFilter f;
  f.layerMask = q.layerMask;
  f.triggers = q.triggers;
  if (!q.ignore) return f;
  // The first match wins: the rigid body found up the hierarchy, then a character controller's
  // body, then the entity's own collider. A rigid body component without a live body handle falls
  // through to the next choice.
  if (const Rigidbody* rb = q.ignore->getInParent<Rigidbody>(true); rb && rb->body()) {
    f.ignoreBody = rb->body();
  } else if (const CharacterController* cc = q.ignore->get<CharacterController>()) {
    f.ignoreBody = cc->mover().body();
  } else if (const Collider* c = q.ignore->get<Collider>()) {
    f.ignoreCollider = c->id();
  }
  return f;
}

PhysicsHit PhysicsSystem::resolve(const RaycastHit& hit) const {
  PhysicsHit h;
  h.point = hit.point;
  h.normal = hit.normal;
  h.distance = hit.distance;
  // If the key leads to no component, the hit still carries its point, normal and distance, with
  // the references empty.
  if (Component* c = scene_->colliderComponent(hit.user)) {
    h.collider = refTo(c);
    h.entity = c->entity().ref();
  }
  if (Rigidbody* rb = scene_->rigidbodyOf(hit.body)) h.rigidbody = refTo(rb);
  return h;
}

namespace {
std::vector<Component*> componentsOf(const PhysicsScene& scene, const PhysicsWorld& w, const std::vector<ColliderId>& ids) {
  std::vector<Component*> out;
  for (ColliderId id : ids) {
    if (const ColliderSettings* s = w.settings(id)) {
      // Ids without a component are dropped, so the result can be shorter than the list of ids.
      if (Component* c = scene.colliderComponent(s->user)) out.push_back(c);
    }
  }
  return out;
}
}  // namespace

std::optional<PhysicsHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, const PhysicsQuery& q) const {
  auto hit = scene_->world.raycast(origin, direction, maxDistance, filterOf(q));
  if (!hit) return std::nullopt;
  return resolve(*hit);
}

// Keeps the world's order, nearest hit first.
std::vector<PhysicsHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, const PhysicsQuery& q) const {
  std::vector<PhysicsHit> out;
  for (const RaycastHit& h : scene_->world.raycastAll(origin, direction, maxDistance, filterOf(q))) out.push_back(resolve(h));
  return out;
}

std::optional<PhysicsHit> PhysicsSystem::linecast(Vec3 from, Vec3 to, const PhysicsQuery& q) const {
  auto hit = scene_->world.linecast(from, to, filterOf(q));
  if (!hit) return std::nullopt;
  return resolve(*hit);
}

std::optional<PhysicsHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                    const PhysicsQuery& q) const {
  auto hit = scene_->world.sphereCast(origin, radius, direction, maxDistance, filterOf(q));
  if (!hit) return std::nullopt;
  return resolve(*hit);
}

std::vector<Component*> PhysicsSystem::overlapSphere(Vec3 center, float radius, const PhysicsQuery& q) const {
  return componentsOf(*scene_, scene_->world, scene_->world.overlapSphere(center, radius, filterOf(q)));
}

std::vector<Component*> PhysicsSystem::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, const PhysicsQuery& q) const {
  return componentsOf(*scene_, scene_->world, scene_->world.overlapBox(center, halfExtents, rotation, filterOf(q)));
}

}  // namespace engine
