#pragma once
// The physics wheel component: a wheel of the nearest rigid body up the hierarchy,
// mounted at its entity (plus `center`); its suspension runs down the entity's up axis
// and it rolls along the entity's forward axis. Fields are pushed to the world before
// every physics step. Slips and conventions: engine/README.md, "Physics wheel".
#include <memory>

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

namespace engine {

struct PhysicsScene;
class Rigidbody;

struct WheelHit {
  Vec3 point;
  Vec3 normal;
  Vec3 forwardDir;
  Vec3 sidewaysDir;
  float force = 0;
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Ref<Component> collider;  // the collider under the wheel
  Ref<Entity> entity;       // its entity (tags such as "Dirt" are read from it)
};

// The tuning fields (radius, mass, suspension, spring, damper, friction curves...) come
// from WheelTuning.
class WheelCollider : public Component, public WheelTuning {
 public:
  Vec3 center;  // in the entity's frame
  float motorTorque = 0;
  float brakeTorque = 0;
  float steerAngle = 0;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  float rpm() const;
  bool isGrounded() const;
  // The contact under the wheel; false, with `hit` all zero, while airborne.
  bool getGroundHit(WheelHit& hit) const;
  void getWorldPose(Vec3& position, Quat& rotation) const;
  float sprungMass() const;
  Rigidbody* attachedRigidbody() const { return body_.get(); }
  // Sub-stepping of every wheel of the same rigid body.
  void configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

 private:
  friend class PhysicsSystem;
  void attach();
  void push(PhysicsWorld& world);
  const WheelState* state() const;
  std::weak_ptr<PhysicsScene> scene_;
  Ref<Rigidbody> body_;
  WheelId wheel_;
  bool registered_ = false;
  bool missingBodyReported_ = false;
};

}  // namespace engine
