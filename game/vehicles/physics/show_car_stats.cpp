/*
 * Shows one reading of the driven car, chosen by statType. Each update looks the car up again, so
 * the element follows a change of car, and without one the last reading stays on display. Text
 * readings go through show, while the boost bar and the needle are set directly.
 */
#include "game/vehicles/physics/show_car_stats.h"

#include <charconv>

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/vehicles/physics/driven_car.h"

namespace game {

namespace {
// The shortest text that reads back as the same float, as a general number format gives.
std::string generalNumber(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminator, so the end pointer gives the length.
  return std::string(buf, r.ptr);
}
}  // namespace

void ShowCarStats::start() {
  if (!statText) statText = engine::refTo(entity().get<engine::Text>());
}

// Reverse is tested first and wins over a shift; one powered wheel below -5 rpm is enough. Gear
// index 2 reads "3".
std::string ShowCarStats::gearLetter(const VehicleControl& car) {
  for (const auto& d : car.m_wheelDatas)
    if (d.wheel.motor && d.wheel.collider && d.wheel.collider->rpm() < -5) return "R";
  if (car.m_engineRPM <= car.EngineOptions.IdleRPM || car.Shifting) return "N";
  return std::to_string(car.m_currentGear + 1);
}

void ShowCarStats::show(const std::string& s) {
  if (engine::Text* t = statText.get()) t->text = s;
}

void ShowCarStats::update() {
  VehicleControl* car = drivenCar(world());
  vehicle = engine::refTo(car);
  if (!car) return;
  switch (statType) {
    case SpeedInMPH: show(std::to_string(engine::roundToInt(car->m_currentSpeed))); break;
    case SpeedInKMH: {
      const engine::Rigidbody* rb = car->rigid.get();
      show(std::to_string(engine::roundToInt((rb ? rb->velocity().length() : 0.0f) * 3.6f)));
      break;
    }
    case Gear: show(gearLetter(*car)); break;
    case EngineRPM: show(generalNumber(car->m_engineRPM)); break;
    case BoostLeft:
      if (engine::Slider* s = boostBar.get()) s->setValue(car->boostLeft / 100.0f);
      break;
    case Tachometer: {
      const VehicleControl::Engine& e = car->EngineOptions;
      // With IdleRPM 1000 and MaxRPM 8500, 1000 rpm gives about 38.5 degrees and 8500 rpm about
      // 230.
      angle = e.MaxRPM * ((car->m_engineRPM - e.IdleRPM / 1.5f) / (e.IdleRPM + e.MaxRPM)) / 35 + 30;
      speedFactor = engine::smoothToward(speedFactor, angle, 2.5f, time().dt());
      if (engine::Entity* needle = Tacho.get()) needle->transform().setLocalEulerAngles({0, 0, -speedFactor});
      break;
    }
    default: break;
  }
}

}  // namespace game
