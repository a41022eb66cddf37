#pragma once
// Turns the driver's arms and the steering wheel model with the steering input.
#include "engine/core/component.h"
#include "engine/core/entity.h"

namespace game {

class VehicleControlInput;

class SteeringArmControl : public engine::Component {
 public:
  engine::Ref<VehicleControlInput> vehicle;  // on the same entity, found at start when empty
  engine::Ref<engine::Entity> steerArms;
  engine::Ref<engine::Entity> steeringWheel;  // optional

  void start() override;
  void update() override;
};

}  // namespace game
