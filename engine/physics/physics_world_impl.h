#pragma once
// Inside the physics world: the Bullet objects behind the handles. Only the physics
// room's own sources include this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline Pose fromBt(const btTransform& t) { return {fromBt(t.getOrigin()), fromBt(t.getRotation())}; }

// What a Bullet collision object stands for: a body (its compound of solid colliders)
// or one collider of its own (a static collider or a trigger).
enum class ObjectKind : int { None = 0, Body = 1, Collider = 2 };

struct BodyRec {
  BodySettings settings;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> rigid;
  Vec3 com;                 // local centre of mass
  bool comAuthored = false; // set by setCenterOfMass
  std::vector<ColliderId> colliders;
  std::vector<ColliderId> children;  // compound child index -> collider
  std::vector<WheelId> wheels;
  WheelSubsteps substeps;
  uint32_t layerBits = 0;    // layers of its enabled solid colliders
  uint32_t collideMask = 0;  // layers those collide with
  Vec3 preStepVelocity;
  btTransform preStepTransform;
  float sweepRadius = 0;  // continuous collision: above 1.25 × this per step the body is swept
  bool simulated = true;
  bool moveTarget = false;
  Pose target;  // kinematic move target for the next step
};

struct ColliderRec {
  ColliderSettings settings;
  BodyId body;
  Pose staticPose;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static or trigger colliders
  bool inWorld = false;
};

struct WheelRec {
  BodyId body;
  WheelSettings settings;
  WheelInput input;
  WheelState state;
  float lastSteer = 0;
};

using PairKey = std::pair<uint64_t, uint64_t>;
inline uint64_t packId(ColliderId c) { return (uint64_t(c.index) << 32) | c.generation; }
inline ColliderId unpackId(uint64_t v) { return {uint32_t(v >> 32), uint32_t(v & 0xffffffffu)}; }

struct PairFilter : btOverlapFilterCallback {
  PhysicsWorldImpl* impl = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct PhysicsWorldImpl {
  explicit PhysicsWorldImpl(float dt);
  ~PhysicsWorldImpl();

  float fixedStep;
  LayerTable layers;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  SlotMap<BodyRec, BodyTag> bodies;
  SlotMap<ColliderRec, ColliderTag> colliders;
  SlotMap<WheelRec, WheelTag> wheels;

  std::vector<CollisionEvent> collisionEvents;
  std::vector<TriggerEvent> triggerEvents;
  // Who a pair is made of, kept so that an exit still names a collider removed since.
  struct PairOwners {
    BodyId bodies[2];
    uint64_t users[2] = {0, 0};
  };
  struct Touch {
    PairOwners owners;
    std::vector<ContactPoint> contacts;  // seen from the first collider of the key
    Vec3 impulse;                        // on the first collider
  };
  std::map<PairKey, Touch> touching, touchingNow;
  std::map<PairKey, PairOwners> overlapping, overlappingNow;

  // Object bookkeeping.
  static void tag(btCollisionObject& o, ObjectKind kind, uint32_t index, uint32_t generation);
  BodyRec* bodyOfObject(const btCollisionObject* o, BodyId* id = nullptr);
  ColliderRec* colliderOfObject(const btCollisionObject* o, ColliderId* id = nullptr);
  // The collider a contact or hit on object `o` belongs to; `childIndex` picks the child of
  // a body's compound.
  ColliderId colliderAt(const btCollisionObject* o, int childIndex) const;

  // Bodies.
  Pose bodyPose(const BodyRec& b) const;
  void setBodyPose(BodyRec& b, const Pose& pose);
  void rebuildBody(BodyId id);  // compound, centre of mass, inertia, filter bits
  void applyMass(BodyRec& b);
  void readd(btCollisionObject* o);
  void refreshBodyInWorld(BodyRec& b);

  // Colliders.
  void buildShape(ColliderRec& c, bool dynamicOwner);
  void attachCollider(ColliderId id);  // puts it where its flags say
  void detachCollider(ColliderId id);
  Pose colliderWorldPose(const ColliderRec& c) const;
  void syncTriggers();  // moves body-owned triggers onto their bodies
  bool colliderActive(ColliderId id) const;

  // Pair rules.
  bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b);

  // Steps.
  void stepWheels(float dt);
  void placeWheels();  // wheel poses on the bodies' poses after the step
  void applyDrag(float dt);
  void clampFastBodies();
  void gatherEvents();

  // Queries.
  bool passes(ColliderId id, const QueryFilter& f) const;
  std::vector<RaycastHit> rayHits(Vec3 from, Vec3 to, const QueryFilter& f, bool nearestOnly) const;
  std::optional<RaycastHit> sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                  const QueryFilter& f) const;
  std::vector<ColliderId> overlap(btCollisionShape& shape, const btTransform& at, const QueryFilter& f) const;
};

}  // namespace engine
