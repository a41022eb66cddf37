// The drivetrain of VehicleControl through the driver input: the automatic and manual
// gearbox and its timed shift, throttle during a shift, boost, and gear tables that do
// not fit.
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "tests/game_vehicles/car_fixture.h"

namespace game::testing {
namespace {

// The car with its driver input switched on, as the driver's machine has it.
class DrivenCar : public CarScene {
 protected:
  VehicleControl& drivenCar(const std::function<void(VehicleControl&)>& tune = {}) {
    VehicleControl& car = settledCar(tune);
    car.get<VehicleControlInput>()->setEnabled(true);
    frames(1);
    return car;
  }
  engine::Input& in() { return engine.input; }
  // Moves a car nearing the edge of the ground back along it, keeping its speed.
  static void keepOnGround(VehicleControl& car) {
    engine::Transform& t = car.transform();
    if (t.position().z > 80) t.setPosition(t.position() - engine::Vec3{0, 0, 150});
  }
};

struct StepRecord {
  double time;
  float speed;
  int gear;
  bool shifting;
  float throttle;
  bool gearSound;
};

TEST_F(DrivenCar, AutomaticBoxShiftsUpAtEachGearSpeedAfterTheShiftDelay) {
  VehicleControl& car = drivenCar();
  in().setAxis("Vertical3", 1);
  std::vector<StepRecord> steps;
  for (int i = 0; i < 1500 && car.m_currentGear < 5; ++i) {
    frames(1);
    keepOnGround(car);
    ASSERT_TRUE(car.wheels[2].collider->isGrounded()) << "at " << car.m_currentSpeed << " mph";
    steps.push_back({engine.time.fixedTime, car.m_currentSpeed, car.m_currentGear, car.Shifting, car.throttle,
                     car.gearSound->isPlaying()});
  }
  ASSERT_EQ(car.m_currentGear, 5) << "top gear reached at full throttle";
  int gear = 0;
  for (size_t i = 1; i < steps.size(); ++i) {
    const StepRecord& s = steps[i];
    if (s.shifting && !steps[i - 1].shifting) {
      // A shift begins in the first step at or above the next gear's start speed...
      const float start = car.privateGearRatio[static_cast<size_t>(gear + 1)];
      EXPECT_GE(s.speed, start) << "gear " << gear + 1;
      EXPECT_LT(steps[i - 1].speed, start) << "gear " << gear + 1;
      EXPECT_TRUE(s.gearSound) << "each up-shift plays the gear sound";
      // ...and the gear changes gearShiftDelay later, with no other shift in between.
      size_t j = i;
      while (j < steps.size() && steps[j].gear == gear) ++j;
      ASSERT_LT(j, steps.size());
      EXPECT_NEAR(steps[j].time - steps[i].time, 0.1, 0.021) << "gear " << gear + 1;
      EXPECT_EQ(steps[j].gear, gear + 1);
      for (size_t k = i; k < j; ++k) EXPECT_TRUE(steps[k].shifting);
      // While shifting the driver input divides the throttle by the gear number.
      EXPECT_FLOAT_EQ(steps[i + 1].throttle, 1.0f / static_cast<float>(gear + 1));
      gear = steps[j].gear;
    }
  }
  EXPECT_EQ(gear, 5);
}

TEST_F(DrivenCar, ThrottleDuringAShiftIsDividedByTheGearNumber) {
  VehicleControl& car = drivenCar();
  in().setAxis("Vertical3", 1);
  car.m_currentGear = 3;
  car.Shifting = true;  // as a shift routine has it between its start and its change
  frames(1);
  EXPECT_FLOAT_EQ(car.throttle, 0.25f);
  car.Shifting = false;
  frames(1);
  EXPECT_FLOAT_EQ(car.throttle, 1.0f);
}

TEST_F(DrivenCar, ManualBoxShiftsOneGearPerPressWithinItsGears) {
  VehicleControl& car = drivenCar([](VehicleControl& c) { c.Transmission = VehicleControl::Manual; });
  auto press = [&](const char* key) {
    in().setKey(key, true);
    frames(1);
    in().setKey(key, false);
    frames(10);  // longer than the shift: 0.1 s to the change, 0.1 s of flames
  };
  in().setKey("right shift", true);
  frames(1);
  EXPECT_TRUE(car.Shifting);
  EXPECT_FALSE(car.gearSound->isPlaying());  // the manual box plays no gear sound
  in().setKey("right shift", false);
  frames(10);
  EXPECT_EQ(car.m_currentGear, 1);
  in().setKey("right shift", true);  // held: still one press
  frames(30);
  in().setKey("right shift", false);
  frames(2);
  EXPECT_EQ(car.m_currentGear, 2);
  for (int i = 0; i < 6; ++i) press("right shift");
  EXPECT_EQ(car.m_currentGear, 5);  // never above Gears − 1
  press("left shift");
  EXPECT_EQ(car.m_currentGear, 4);
  for (int i = 0; i < 6; ++i) press("left shift");
  EXPECT_EQ(car.m_currentGear, 0);  // never below first gear
}

TEST_F(DrivenCar, AutomaticBoxIgnoresTheShiftKeys) {
  VehicleControl& car = drivenCar();
  in().setKey("right shift", true);
  frames(1);
  in().setKey("right shift", false);
  frames(20);
  EXPECT_EQ(car.m_currentGear, 0);
}

TEST_F(DrivenCar, BoostLastsFiveSecondsFromAFullReserve) {
  VehicleControl& car = drivenCar();
  in().setButton("btnNitro", true);
  frames(20);
  EXPECT_FALSE(car.boosting) << "no boost at a standstill";
  EXPECT_FLOAT_EQ(car.boostLeft, 100);
  in().setButton("btnNitro", false);
  in().setAxis("Vertical3", 1);
  for (int i = 0; i < 200 && car.rigid->velocity().length() <= 6; ++i) frames(1);
  car.transform().setPosition(car.transform().position() - engine::Vec3{0, 0, 60});  // room to run
  in().setButton("btnNitro", true);
  frames(1);
  EXPECT_TRUE(car.boosting);
  EXPECT_FLOAT_EQ(car.boostValue, 0.8f);
  EXPECT_TRUE(car.boostSound->isPlaying());
  int boostedSteps = 1;
  while (car.boosting && boostedSteps < 400) {
    frames(1);
    keepOnGround(car);
    if (car.boosting) ++boostedSteps;
  }
  EXPECT_NEAR(boostedSteps * 0.02, 5.0, 0.021);
  EXPECT_EQ(car.boostLeft, 0);
  EXPECT_FALSE(car.boostSound->isPlaying());
}

TEST_F(DrivenCar, GearTablesThatDoNotFitAreReportedAndGiveNoDrive) {
  engine::LogCapture log;
  VehicleControl& car = drivenCar([](VehicleControl& c) {
    c.privateGearRatio.resize(4);  // Gears is 6
  });
  EXPECT_TRUE(log.contains("the gear tables do not fit 6 gears (4 gear ratios, 6 power curves); the car gets no drive torque"));
  EXPECT_EQ(car.usableGears(), 4);
  in().setAxis("Vertical3", 1);
  frames(100);
  EXPECT_LT(car.rigid->velocity().length(), 0.1f);
  EXPECT_EQ(car.wheels[2].collider->motorTorque, 0);
  // Braking hard at speed in the highest usable gear shifts down only within the tables.
  car.m_currentGear = 3;
  car.rigid->setVelocity({0, 0, 40});
  in().setAxis("Vertical3", -1);
  frames(60);
  EXPECT_GE(car.m_currentGear, 0);
  EXPECT_LT(car.m_currentGear, 4);
}

TEST_F(DrivenCar, BrakingHardFromATopGearShiftsDownToTheGearOfTheSpeed) {
  VehicleControl& car = drivenCar();
  car.m_currentGear = 5;
  car.rigid->setVelocity({0, 0, 25});  // 56 mph: gear index 2 starts at 44 mph
  in().setAxis("Vertical3", -1);
  frames(8);
  EXPECT_EQ(car.m_currentGear, 2);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// From rest the brake pedal reverses (no brake lights); rolling forward it brakes and
// lights them.
TEST_F(DrivenCar, BrakePedalReversesFromRestAndBrakesWhenRolling) {
  VehicleControl& car = drivenCar();
  const auto& mat = *car.EngineOptions.brakeMat;
  engine::Light& lamp = *car.EngineOptions.BrakeLights[0].get();
  in().setAxis("Vertical3", -1);
  frames(50);
  EXPECT_TRUE(car.reversing);
  EXPECT_LT(car.transform().inverseTransformDirection(car.rigid->velocity()).z, -1);
  EXPECT_LT(mat.getFloat("_Emission"), 0.01f);
  EXPECT_LT(lamp.intensity, 0.01f);
  in().setAxis("Vertical3", 0);
  frames(100);
  car.rigid->setVelocity(car.transform().forward() * 15.0f);
  frames(3);
  in().setAxis("Vertical3", -1);
  frames(20);
  EXPECT_FALSE(car.reversing);
  EXPECT_EQ(car.brake, 1);
  EXPECT_GT(mat.getFloat("_Emission"), 0.6f);
  EXPECT_GT(lamp.intensity, 4);  // toward 8 by 6 % a step
  EXPECT_FLOAT_EQ(car.wheels[0].collider->brakeTorque, car.maxBrakeTorque);
  in().setAxis("Vertical3", 0);  // the axis eases back to 0 within a third of a second
  frames(25);
  EXPECT_LT(lamp.intensity, 0.01f);  // and the lamps drop out within a step or two
}

TEST_F(DrivenCar, AnUpShiftShowsTheExhaustFlamesUntilAfterTheChange) {
  VehicleControl& car = drivenCar();
  const engine::ParticleSystem& flames = *car.EngineOptions.exhaustFlames[0].get();
  in().setAxis("Vertical3", 1);
  for (int i = 0; i < 500 && !car.Shifting; ++i) frames(1);
  ASSERT_TRUE(car.Shifting);
  EXPECT_TRUE(flames.isPlaying());
  EXPECT_TRUE(car.emitted);
  while (car.Shifting) frames(1);
  EXPECT_EQ(car.m_currentGear, 1);
  EXPECT_TRUE(flames.isPlaying());
  frames(7);
  EXPECT_FALSE(flames.isPlaying());
  EXPECT_FALSE(car.emitted);
}

}  // namespace
}  // namespace game::testing
