#pragma once
// The rigid body component: the entity (and the colliders below it, down to the next
// rigid body) move as one body. Its fields are pushed to the world before every physics
// step; its pose is written back to the entity after it.
#include <memory>

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

namespace engine {

struct PhysicsScene;

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool isKinematic = false;  // becoming kinematic zeroes the velocities
  bool useGravity = true;
  uint8_t freezePosition = kLockNone;
  uint8_t freezeRotation = kLockNone;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // rad/s
  void setAngularVelocity(Vec3 w);
  Vec3 pointVelocity(Vec3 worldPoint) const;
  Vec3 position() const;
  Quat rotation() const;

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void movePosition(Vec3 position);
  void moveRotation(Quat rotation);

  Vec3 centerOfMass() const;  // local
  void setCenterOfMass(Vec3 local);
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  bool isSleeping() const;
  void wakeUp();

  BodyId body() const { return body_; }
  std::shared_ptr<PhysicsScene> scene() const { return scene_.lock(); }

 private:
  friend class PhysicsSystem;
  void pushSettings(PhysicsWorld& world);
  std::weak_ptr<PhysicsScene> scene_;
  BodyId body_;
  BodySettings pushed_;
  Vec3 lastPosition_;
  Quat lastRotation_;
  uint64_t lastVersion_ = 0;  // the transform's world version when the pose above was taken
};

}  // namespace engine
