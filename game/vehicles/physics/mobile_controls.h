#pragma once
// A simpler on-screen driver on a control panel: its operations are bound to held
// on-screen buttons (pressed with a direction, released with 0), and each physics step
// ramps throttle and steering at 3 per second and drives the car of this machine's
// driver (the enabled VehicleControlInput). Without one it does nothing.
#include "engine/core/component.h"
#include "game/vehicles/physics/vehicle_control.h"

namespace game {

class MobileControls : public engine::Component {
 public:
  engine::Ref<VehicleControl> inspectedVehicle;
  float throttle = 0;
  float steering = 0;
  bool Ebrake = false;
  bool boost = false;
  bool repairng = false;
  float a1 = 0;
  float s1 = 0;

  void SetThrottle(float t) { a1 = t; }
  void setSteer(float s) { s1 = s; }
  void HandBrakes(bool hb) { Ebrake = hb; }
  void boosting(bool b) { boost = b; }
  void Recover();
  void Repair(bool r) { repairng = r; }

  void physicsStep() override;
  const engine::MethodTable* methods() const override;
};

}  // namespace game
