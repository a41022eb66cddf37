#pragma once
// The physics wheel: a ray cast down the suspension against the world, a spring and
// damper holding the body up, and a slip-curve tyre driven by motor and brake torque.
// Slip conventions are written in engine/README.md ("## Physics").
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/physics/friction_curve.h"
#include "engine/physics/physics_types.h"

namespace engine {

// How a wheel is built: shared by the world's wheel settings and the wheel component.
struct WheelTuning {
  float radius = 0.5f;
  float mass = 20.0f;
  float suspensionDistance = 0.3f;
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;        // rest point: 0 fully extended, 1 fully compressed
  float forceAppPointDistance = 0.0f; // tyre forces act this far above the contact point
  float wheelDampingRate = 0.25f;     // spin damping torque per rad/s
  FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
};

struct WheelSettings : WheelTuning {
  // Mount in the body's frame: where the wheel centre sits when the suspension is fully
  // compressed. The suspension runs down the mount's up axis; the wheel rolls forward along
  // its forward axis.
  Vec3 center;
  Quat rotation;
  uint64_t user = 0;
};

struct WheelInput {
  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m, at least 0
  float steerAngle = 0;   // degrees about the mount's up axis, positive turns right
};

struct GroundHit {
  Vec3 point;
  Vec3 normal;
  ColliderId collider;
  BodyId body;
  uint64_t user = 0;
  float force = 0;          // suspension force pressing the tyre on the ground (N)
  Vec3 forwardDir;          // rolling direction on the ground plane
  Vec3 sidewaysDir;         // the wheel's right on the ground plane
  float forwardSlip = 0;    // > 0 spinning faster than the ground, < 0 braking or locked
  float sidewaysSlip = 0;   // > 0 the contact slides toward sidewaysDir
};

struct WheelState {
  bool grounded = false;
  GroundHit hit;         // zeroed while airborne
  float rpm = 0;         // signed, positive rolling forward
  float angularVelocity = 0;  // rad/s
  float spinAngle = 0;   // degrees, accumulated rotation about the axle
  float compression = 0; // metres the suspension is pushed in from full extension
  float sprungMass = 0;  // kg of the body this wheel carries
  Pose worldPose;        // wheel centre and rotation (steer and spin included)
};

// Sub-stepping of the tyre integration, per body: more steps are steadier but cost more.
struct WheelSubsteps {
  float speedThreshold = 5.0f;  // m/s
  int stepsBelow = 10;
  int stepsAbove = 10;
};

}  // namespace engine
