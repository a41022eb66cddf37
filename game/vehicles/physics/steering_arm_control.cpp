/*
 * Each update reads the steering input and rolls the arms and the optional wheel against it, with
 * separate limits.
 */
#include "game/vehicles/physics/steering_arm_control.h"

#include "game/vehicles/physics/vehicle_control_input.h"

namespace game {

using engine::clamp;

void SteeringArmControl::start() {
  if (!vehicle) vehicle = engine::refTo(entity().get<VehicleControlInput>());
}

void SteeringArmControl::update() {
  const VehicleControlInput* in = vehicle.get();
  engine::Entity* arms = steerArms.get();
  if (!in || !arms) return;
  // An input of 0.8 gives 40: the wheel turns to -40 degrees, the arms stop at -30.
  const float a = in->steeringAngle * 50;
  const engine::Vec3 e = arms->transform().localEulerAngles();
  if (engine::Entity* wheel = steeringWheel.get())
    wheel->transform().setLocalEulerAngles({e.x, e.y, -clamp(a, -50.0f, 50.0f)});
  arms->transform().setLocalEulerAngles({e.x, 0, -clamp(a, -30.0f, 30.0f)});
}

}  // namespace game
