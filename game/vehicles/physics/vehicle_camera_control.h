#pragma once
// The chase camera on the car's camera entity: trails the car at a distance and height,
// swings behind it the short way round, looks back when reversing, rolls with the
// car's sideways speed and widens its field of view with speed.
#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace game {

class VehicleCameraControl : public engine::Component {
 public:
  engine::Ref<engine::Entity> playerCar;
  engine::Ref<engine::Rigidbody> playerRigid;
  engine::Ref<engine::Camera> cam;
  float distance = 10;
  float height = 5;
  float defaultHeight = 0;
  float heightDamping = 2;
  float rotationDamping = 3;
  bool useZoom = true;
  float defaultFOV = 60;
  float zoomMultiplier = 0.3f;
  bool lookBack = true;
  bool useTilt = true;      // no rule reads it
  float maximumTilt = 15;   // no rule reads it
  float tiltAngle = 0;
  bool AutoAssignPlayer = true;

  void start() override;
  void update() override;
  void physicsStep() override;
};

}  // namespace game
