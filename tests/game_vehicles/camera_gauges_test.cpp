// The chase camera and the dashboard gauges.
#include <cmath>

#include "engine/core/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/vehicles/physics/show_car_stats.h"
#include "game/vehicles/physics/vehicle_camera_control.h"
#include "tests/game_vehicles/car_fixture.h"

namespace game::testing {
namespace {

using engine::Vec3;

class ChaseCamera : public CarScene {
 protected:
  ChaseCamera() {
    // The car settles for 50 steps before the camera exists, so the chase starts from a car at
    // rest.
    car = &settledCar();
    engine::Entity& e = world().create("Main Camera");
    e.transform().setPosition({0, 5, -10});
    camera = &e.add<engine::Camera>();
    chase = &e.add<VehicleCameraControl>();
    // The car is handed over directly, so the camera needs no entity tagged as the player.
    chase->AutoAssignPlayer = false;
    chase->playerCar = car->entity().ref();
  }
  // Where the camera sits seen from the car: +z in front, −z behind.
  Vec3 cameraInCarFrame() const {
    const engine::Transform& t = car->transform();
    // The car's position is subtracted first because inverseTransformDirection only turns a vector
    // and does not move its origin.
    return t.inverseTransformDirection(chase->transform().position() - t.position());
  }
  VehicleControl* car = nullptr;
  engine::Camera* camera = nullptr;
  VehicleCameraControl* chase = nullptr;
};

TEST_F(ChaseCamera, TrailsBehindAndLooksBackWhenReversing) {
  frames(150);
  EXPECT_LT(cameraInCarFrame().z, -9.5f);
  EXPECT_NEAR(chase->transform().position().y, car->transform().position().y + 5, 0.1f);
  // Holding "v" (the car's yaw − 90) swings it out to the car's right side...
  engine.input.setKey("v", true);
  frames(150);
  EXPECT_GT(cameraInCarFrame().x, 9.5f);
  // ...but backing up faster than 5/3 m/s wins: the camera faces the car's front.
  for (int i = 0; i < 150; ++i) {
    // The velocity is set anew before each step, since the tyres and drag would otherwise slow the
    // car below the threshold.
    car->rigid->setVelocity(car->transform().forward() * -3.0f);
    frames(1);
  }
  EXPECT_GT(cameraInCarFrame().z, 9.5f);
  // The key stayed down while reversing to show which view wins. It has to be up now, or the
  // camera would go to the side instead of behind.
  engine.input.setKey("v", false);
  // Slower than 5/3 m/s it comes back behind.
  for (int i = 0; i < 200; ++i) {
    car->rigid->setVelocity(car->transform().forward() * -1.5f);
    frames(1);
  }
  EXPECT_LT(cameraInCarFrame().z, -9.5f);
}

TEST_F(ChaseCamera, SwingsTheShortWayRound) {
  frames(150);
  car->transform().setEulerAngles({0, 170, 0});
  // Without speed the reversing view cannot take over and disturb the turn.
  car->rigid->setVelocity({});
  frames(1);
  const float before = chase->transform().eulerAngles().y;  // about 0
  frames(5);
  const float after = chase->transform().eulerAngles().y;
  // From 0 toward 170 the short way is increasing (not down through 360).
  EXPECT_GT(engine::deltaAngle(before, after), 0);
}

TEST_F(ChaseCamera, FieldOfViewWidensWithSpeedAndRollIsCapped) {
  for (int i = 0; i < 5; ++i) {
    car->rigid->setVelocity({0, 0, 20});
    frames(1);
  }
  // The view widens by 0.3 degrees per m/s from 60, so 20 m/s gives 66. The speed is read back
  // after the step because physics may have changed it.
  EXPECT_NEAR(camera->fieldOfView, 60 + car->rigid->velocity().length() * 0.3f, 1e-3f);
  // Sliding sideways (the tyres hold it near 7.5 m/s): a tilt target of about 15°, a
  // roll of at most 10°.
  for (int i = 0; i < 100; ++i) {
    car->rigid->setVelocity(car->transform().right() * 10.0f);
    frames(1);
  }
  // Measured after the step, as the tyres have already cut the 10 m/s that was set.
  const float sideways = car->transform().inverseTransformDirection(car->rigid->velocity()).x;
  EXPECT_NEAR(chase->tiltAngle, 2 * sideways, 1.0f);
  // The target has to exceed the 10 degree cap clearly, otherwise the roll check below would not
  // show that the cap works.
  EXPECT_GT(chase->tiltAngle, 10.5f);
  float roll = chase->transform().eulerAngles().z;
  // Euler angles read back as 0 to 360, so a roll of -10 arrives as 350 and is brought back to
  // -10.
  if (roll > 180) roll -= 360;
  EXPECT_NEAR(roll, 10, 0.5f);
}

TEST_F(CarScene, ChaseCameraWithoutAPlayerStaysWhereItIs) {
  engine::Entity& e = world().create("Main Camera");
  e.transform().setPosition({3, 4, 5});
  e.add<engine::Camera>();
  e.add<VehicleCameraControl>();  // follows the entity tagged "Player"; there is none
  makeCar();
  frames(50);
  // The comparison is exact: the camera must not drift at all, even with a car in the scene.
  EXPECT_EQ(e.transform().position(), Vec3(3, 4, 5));
}

class Gauges : public CarScene {
 protected:
  // The Text sits on the same entity and nothing here assigns statText, so the gauge finds it by
  // itself. The mode is set before the first frame runs.
  ShowCarStats& gauge(int mode) {
    engine::Entity& e = world().create("Gauge");
    e.add<engine::Text>();
    auto& s = e.add<ShowCarStats>();
    s.statType = mode;
    return s;
  }
};

TEST_F(Gauges, ReadOnlyTheCarDrivenHere) {
  ShowCarStats& speed = gauge(ShowCarStats::SpeedInMPH);
  VehicleControl& parked = settledCar();
  // The parked car moves so that a gauge reading it by mistake would show a number instead of
  // staying blank.
  parked.rigid->setVelocity({0, 0, 10});
  frames(2);
  EXPECT_EQ(speed.statText->text, "") << "nobody drives here";
  engine::Entity& mine = makeCar({10, 0.6f, 0});
  // An enabled driver input is what marks a car as driven on this machine.
  mine.get<VehicleControlInput>()->setEnabled(true);
  frames(50);
  EXPECT_TRUE(speed.vehicle.is(mine.get<VehicleControl>()));
  EXPECT_EQ(speed.statText->text, "0");
  mine.get<VehicleControlInput>()->setEnabled(false);  // the driver leaves
  frames(1);
  EXPECT_FALSE(speed.vehicle);
}

TEST_F(Gauges, ShowSpeedGearRevsBoostAndNeedle) {
  ShowCarStats& mph = gauge(ShowCarStats::SpeedInMPH);
  ShowCarStats& kmh = gauge(ShowCarStats::SpeedInKMH);
  ShowCarStats& gear = gauge(ShowCarStats::Gear);
  ShowCarStats& rpm = gauge(ShowCarStats::EngineRPM);
  ShowCarStats& boost = gauge(ShowCarStats::BoostLeft);
  engine::Entity& barEntity = world().create("Bar");
  auto& bar = barEntity.add<engine::Slider>();
  boost.boostBar = engine::refTo(&bar);
  ShowCarStats& needle = gauge(ShowCarStats::Tachometer);
  engine::Entity& tacho = world().create("Needle");
  needle.Tacho = tacho.ref();
  VehicleControl& car = settledCar();
  car.get<VehicleControlInput>()->setEnabled(true);
  frames(2);
  car.m_engineRPM = 1000;
  // Calling update() directly reads the value just written; a whole frame would run the car's own
  // step in between.
  gear.update();
  EXPECT_EQ(gear.statText->text, "N");  // at idle revolutions
  // Halves round to the even neighbour, so 31.5 and 32.5 both show 32.
  struct SpeedCase {
    float mph;
    const char* text;
  } speeds[] = {{31.5f, "32"}, {32.5f, "32"}, {0.4f, "0"}};
  for (const SpeedCase& c : speeds) {
    car.m_currentSpeed = c.mph;
    mph.update();
    EXPECT_EQ(mph.statText->text, c.text);
  }
  // 10 m/s times 3.6 is 36. This gauge reads the body's velocity: m_currentSpeed still holds 0.4
  // from the loop above.
  car.rigid->setVelocity({0, 0, 10});
  kmh.update();
  EXPECT_EQ(kmh.statText->text, "36");
  car.m_engineRPM = 3000.5f;
  // Gears count from 0, so index 2 is shown as 3.
  car.m_currentGear = 2;
  rpm.update();
  gear.update();
  EXPECT_EQ(rpm.statText->text, "3000.5");
  EXPECT_EQ(gear.statText->text, "3");
  car.Shifting = true;
  gear.update();
  EXPECT_EQ(gear.statText->text, "N");
  car.Shifting = false;
  // The reserve runs to 100 and the bar to 1, so 40 fills 0.4 of it.
  car.boostLeft = 40;
  boost.update();
  EXPECT_FLOAT_EQ(bar.value(), 0.4f);
  // Worked through: 3000.5 - 666.67 = 2333.83, over 9500 is 0.2457, times 8500 is 2088.2, over 35
  // is 59.66, plus 30 is about 89.66 degrees.
  const float target = 8500 * ((3000.5f - 1000 / 1.5f) / 9500) / 35 + 30;
  // The needle eases toward its target, so it gets many updates to arrive.
  for (int i = 0; i < 200; ++i) needle.update();
  EXPECT_NEAR(needle.angle, target, 1e-3f);
  // The needle turns by a negative angle, which reads back as 360 - 89.66, about 270.34.
  EXPECT_NEAR(tacho.transform().localEulerAngles().z, 360 - target, 0.5f);
  // Rolling backwards shows R.
  car.get<VehicleControlInput>()->setEnabled(false);
  for (int i = 0; i < 30; ++i) {
    car.rigid->setVelocity({0, 0, -3});
    frames(1);
  }
  // The gauge shows only a driven car, so the input goes back on before the update. It was off so
  // that no driver commands interfered with the rolling.
  car.get<VehicleControlInput>()->setEnabled(true);
  gear.update();
  EXPECT_EQ(ShowCarStats::gearLetter(car), "R");
  EXPECT_EQ(gear.statText->text, "R");
}

}  // namespace
}  // namespace game::testing
