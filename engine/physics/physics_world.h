#pragma once
// The physics world on Bullet: rigid bodies, colliders (compound per body, or static),
// triggers, layers, collision and trigger events, queries and physics wheels.
// The caller steps it at a fixed step; everything runs on the caller's thread.
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/wheel.h"

namespace engine {

struct PhysicsWorldImpl;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(float fixedStep = 0.02f);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  float fixedStep() const;
  void setFixedStep(float dt);
  Vec3 gravity() const;
  void setGravity(Vec3 g);

  const LayerTable& layers() const;
  // Replaces the layer names and matrix; existing pairs are filtered again.
  void setLayers(const LayerTable& layers);
  void setLayersCollide(int a, int b, bool collide);

  // One simulation step of fixedStep(): wheels, then Bullet, then drag, then events.
  void step();

  // ---- Bodies. Poses are the owner's frame (the entity), not the centre of mass.
  BodyId createBody(const BodySettings& settings, const Pose& pose);
  void destroyBody(BodyId body);  // with its colliders and wheels
  bool exists(BodyId body) const;
  const BodySettings* settings(BodyId body) const;

  void setMass(BodyId body, float mass);
  void setDrag(BodyId body, float drag);
  void setAngularDrag(BodyId body, float angularDrag);
  void setKinematic(BodyId body, bool kinematic);  // becoming kinematic zeroes the velocities
  void setUseGravity(BodyId body, bool useGravity);
  void setFreezePosition(BodyId body, uint8_t axes);
  void setFreezeRotation(BodyId body, uint8_t axes);

  Pose pose(BodyId body) const;
  void teleport(BodyId body, const Pose& pose);  // keeps the velocities
  // Kinematic bodies travel to the target during the next step (pushing what is in the
  // way); a dynamic body is teleported.
  void movePosition(BodyId body, Vec3 position);
  void moveRotation(BodyId body, Quat rotation);

  Vec3 velocity(BodyId body) const;
  void setVelocity(BodyId body, Vec3 v);
  Vec3 angularVelocity(BodyId body) const;  // rad/s, world axes
  void setAngularVelocity(BodyId body, Vec3 w);
  Vec3 pointVelocity(BodyId body, Vec3 worldPoint) const;

  Vec3 centerOfMass(BodyId body) const;  // local
  Vec3 worldCenterOfMass(BodyId body) const;
  void setCenterOfMass(BodyId body, Vec3 local);
  void resetCenterOfMass(BodyId body);  // back to the one computed from the colliders

  void addForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(BodyId body, Vec3 localForce, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(BodyId body, Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(BodyId body, Vec3 localTorque, ForceMode mode = ForceMode::Force);

  // A body taken out of the simulation (its owner inactive) keeps its state and collides
  // with nothing until it is put back.
  void setSimulated(BodyId body, bool simulated);
  bool simulated(BodyId body) const;

  bool sleeping(BodyId body) const;
  void wakeUp(BodyId body);

  // ---- Colliders. With a body, settings.center/rotation are in the body's frame;
  // without one the collider is static at staticPose * (center, rotation).
  ColliderId addCollider(BodyId body, const ColliderSettings& settings, const Pose& staticPose = {});
  void removeCollider(ColliderId collider);
  bool exists(ColliderId collider) const;
  const ColliderSettings* settings(ColliderId collider) const;
  BodyId bodyOf(ColliderId collider) const;
  void setEnabled(ColliderId collider, bool enabled);
  void setTrigger(ColliderId collider, bool trigger);
  void setLayer(ColliderId collider, int layer);
  void setUser(ColliderId collider, uint64_t user);
  void setLocalPose(ColliderId collider, Vec3 center, Quat rotation);
  void setStaticPose(ColliderId collider, const Pose& pose);  // moves a static collider
  Pose worldPose(ColliderId collider) const;

  // ---- Events of the last step, valid until the next step.
  const std::vector<CollisionEvent>& collisionEvents() const;
  const std::vector<TriggerEvent>& triggerEvents() const;
  // Whether an event may still be delivered now: its receiving collider exists and is
  // enabled, and for enter and stay the other one too. Check at dispatch time, so that a
  // collider disabled by an earlier callback receives nothing more.
  bool deliverable(const CollisionEvent& e) const;
  bool deliverable(const TriggerEvent& e) const;

  // ---- Queries.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter = {}) const;
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter = {}) const;
  std::optional<RaycastHit> linecast(Vec3 from, Vec3 to, const QueryFilter& filter = {}) const;
  std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, const QueryFilter& filter = {}) const;
  // A capsule between the centres of its two caps, swept along direction.
  std::optional<RaycastHit> capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance, const QueryFilter& filter = {}) const;
  std::vector<ColliderId> overlapSphere(Vec3 center, float radius, const QueryFilter& filter = {}) const;
  std::vector<ColliderId> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, const QueryFilter& filter = {}) const;
  std::vector<ColliderId> overlapCapsule(Vec3 point1, Vec3 point2, float radius, const QueryFilter& filter = {}) const;

  // ---- Physics wheels, attached to a body.
  WheelId addWheel(BodyId body, const WheelSettings& settings);
  void removeWheel(WheelId wheel);
  bool exists(WheelId wheel) const;
  BodyId bodyOf(WheelId wheel) const;
  // Pointers are for immediate use: valid until the wheel is removed.
  WheelSettings* wheelSettings(WheelId wheel);
  WheelInput* wheelInput(WheelId wheel);
  const WheelState* wheelState(WheelId wheel) const;
  // Sub-stepping for every wheel of the body.
  void setWheelSubsteps(BodyId body, const WheelSubsteps& substeps);
  WheelSubsteps wheelSubsteps(BodyId body) const;

 private:
  friend struct PhysicsWorldImpl;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace engine
