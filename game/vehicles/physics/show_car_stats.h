#pragma once
// One dashboard element of the car driven on this machine: speed in mph or km/h, the
// gear letter, the engine revolutions, the boost bar or the rev-counter needle.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui.h"
#include "game/vehicles/physics/vehicle_control.h"

namespace game {

class ShowCarStats : public engine::Component {
 public:
  enum StatMode { SpeedInMPH = 0, SpeedInKMH = 1, Gear = 2, EngineRPM = 3, BoostLeft = 4, Tachometer = 5 };

  engine::Ref<engine::Text> statText;  // on the same entity, found at start when empty
  int statType = SpeedInMPH;
  engine::Ref<VehicleControl> vehicle;
  engine::Ref<engine::Slider> boostBar;
  engine::Ref<engine::Entity> Tacho;  // the needle
  float minTachoAngle = 0;    // no rule reads it
  float maxTachoAngle = -315;  // no rule reads it
  float speedFactor = 0;
  float angle = 0;

  void start() override;
  void update() override;

  // The gear letter of a car: "R" rolling backwards, "N" at idle or mid-shift, else 1...
  static std::string gearLetter(const VehicleControl& car);

 private:
  void show(const std::string& s);
};

}  // namespace game
