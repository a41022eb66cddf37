#pragma once
// Physics in the frame. Each physics step: transforms that game code moved are pushed
// to their bodies and static colliders, wheels take their fields, the world steps,
// bodies write their poses back to their entities, and collision and trigger callbacks
// go to the components of the collider's entity and of its rigid body's entity.
// Add one to the engine:
//   PhysicsSystem physics;
//   engine.addSystem(&physics);   // remove it (or let it go) before the engine goes
// Components keep a weak reference to the scene, so one outliving the system is harmless.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;
class CharacterController;

// What the physics components share: the world and who is who in it.
struct PhysicsScene {
  PhysicsWorld world;
  std::map<uint64_t, Ref<Component>> colliders;  // collider user key -> collider component
  std::map<uint64_t, Ref<Rigidbody>> bodies;     // body key -> rigid body component
  std::vector<Ref<Collider>> colliderList;     // every collider component, for the per-step checks
  std::vector<Ref<WheelCollider>> wheels;
  uint64_t nextKey = 1;

  static uint64_t bodyKey(BodyId b) { return (uint64_t(b.index) << 32) | b.generation; }
  Component* colliderComponent(uint64_t user) const;
  Rigidbody* rigidbodyOf(BodyId body) const;
};

// A query hit with the components it landed on.
struct PhysicsHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Ref<Component> collider;
  Ref<Entity> entity;        // the collider's entity
  Ref<Rigidbody> rigidbody;  // the body it belongs to, if any
};

// Which colliders a query looks at. `ignore` is the caster: its rigid body (the nearest
// one up its hierarchy) with all its colliders, or, without one, its own collider.
struct PhysicsQuery {
  uint32_t layerMask = 0xffffffffu;
  QueryTriggers triggers = QueryTriggers::Ignore;
  const Entity* ignore = nullptr;
};

class PhysicsSystem final : public System {
 public:
  PhysicsSystem();

  static PhysicsSystem* of(const Engine& engine) { return engine.system<PhysicsSystem>(); }
  // The scene of the engine's physics system; empty (and logged once) without one.
  static std::weak_ptr<PhysicsScene> sceneOf(const Engine& engine);

  PhysicsWorld& world() { return scene_->world; }
  std::weak_ptr<PhysicsScene> share() const { return scene_; }

  void simulate(Engine& engine, float dt) override;

  std::optional<PhysicsHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, const PhysicsQuery& q = {}) const;
  std::vector<PhysicsHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, const PhysicsQuery& q = {}) const;
  std::optional<PhysicsHit> linecast(Vec3 from, Vec3 to, const PhysicsQuery& q = {}) const;
  std::optional<PhysicsHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                       const PhysicsQuery& q = {}) const;
  std::vector<Component*> overlapSphere(Vec3 center, float radius, const PhysicsQuery& q = {}) const;
  std::vector<Component*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, const PhysicsQuery& q = {}) const;

  // A hit of the world turned into components.
  PhysicsHit resolve(const RaycastHit& hit) const;

 private:
  QueryFilter filterOf(const PhysicsQuery& q) const;
  void pushTransforms();
  void pullTransforms();
  void dispatch();
  std::shared_ptr<PhysicsScene> scene_;
};

}  // namespace engine
