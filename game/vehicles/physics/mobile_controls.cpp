/*
 * Turns the state of the on-screen buttons into one driver command per physics step. The setters
 * only record directions and flags; physicsStep ramps the directions into throttle and steering,
 * then looks up the driven car afresh and passes everything on. The ramps run before that lookup,
 * so the values keep moving even while there is no car.
 */
#include "game/vehicles/physics/mobile_controls.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/vehicles/physics/driven_car.h"

namespace game {

void MobileControls::Recover() {
  if (VehicleControl* car = drivenCar(world())) car->FlipCar();
}

void MobileControls::physicsStep() {
  const float dt = time().dt();
  auto ramp = [dt](float value, float direction) {
    // Held at 1 from rest with a dt of 0.02, the value grows by 0.06 a step and meets the clamp on
    // step 17.
    value = direction == 0 ? engine::smoothToward(value, 0.0f, 10, dt) : value + 3 * dt * direction;
    return engine::clamp(value, -1.0f, 1.0f);
  };
  steering = ramp(steering, s1);
  throttle = ramp(throttle, a1);
  VehicleControl* car = drivenCar(world());
  inspectedVehicle = engine::refTo(car);
  if (!car) return;
  float accel = throttle;
  // During a shift at gear index 2, full throttle is cut to a third.
  if (car->Shifting) accel /= static_cast<float>(car->m_currentGear + 1);
  car->HandleMotor(accel, steering, Ebrake, true, true, boost);
  car->GearShifting(true, true);
  car->Boosting(boost);
  car->Braking(Ebrake);
}

const engine::MethodTable* MobileControls::methods() const {
  static const engine::MethodTable table = engine::MethodTable::of<MobileControls>({
      {"SetThrottle", &MobileControls::SetThrottle},
      {"setSteer", &MobileControls::setSteer},
      {"HandBrakes", &MobileControls::HandBrakes},
      {"boosting", &MobileControls::boosting},
      {"Recover", &MobileControls::Recover},
      {"Repair", &MobileControls::Repair},
  });
  return &table;
}

}  // namespace game
