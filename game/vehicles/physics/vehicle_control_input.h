#pragma once
// The human driver of a car: once per physics step it reads the on-screen controls and
// the keyboard and hands one command to VehicleControl::HandleMotor. It also offers
// restore (the "btnRestaurar" button flips the car, then locks itself for 3 s).
// Enabled only on the machine whose player drives the car.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui.h"
#include "game/vehicles/physics/vehicle_control.h"

namespace game {

class VehicleControlInput : public engine::Component {
 public:
  enum Controls { Keyboard = 0, Mobile = 1 };

  engine::Ref<VehicleControl> car;
  int ControlType = Keyboard;
  std::string upKey = "right shift";
  std::string downKey = "left shift";
  std::string FlipKey = "tab";         // no rule reads it: restore is the "btnRestaurar" button
  std::string RepairKey = "backspace";  // forwarded to the crash-damage component once the car has one
  std::string BoostKey = "left ctrl";   // no rule reads it: boost is the "btnNitro" button
  float steeringAngle = 0;
  bool espera = false;  // restore is locked
  engine::Ref<engine::Image> btnReparar;
  bool boostKey = false;
  std::string nomeBotaoAcelerar = "Vertical";

  void start() override;
  void onEnable() override;
  void physicsStep() override;

 private:
  engine::Routine TempoResparar();
  void showRestoreButton(bool on);
  engine::RoutineId restoreLock_ = 0;
};

}  // namespace game
