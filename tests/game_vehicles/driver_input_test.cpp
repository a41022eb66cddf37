// The driver input's restore lock, and the on-screen drivers acting only on the car
// driven on this machine.
#include "content/scenes/scenes.h"
#include "engine/core/input.h"
#include "engine/ui/layout.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/vehicles/physics/mobile_controls.h"
#include "tests/game_vehicles/car_fixture.h"

namespace game::testing {
namespace {

class RestoreScene : public CarScene {
 protected:
  RestoreScene() {
    car = &settledCar();
    input = car->get<VehicleControlInput>();
    engine::Entity& button = world().create("btnRestaurar");
    image = &button.add<engine::Image>();
    input->btnReparar = engine::refTo(image);
    input->setEnabled(true);
    frames(1);
  }
  // Holds the restore button for `seconds` and gives the times the car was flipped.
  std::vector<double> holdRestore(double seconds) {
    std::vector<double> flips;
    engine.input.setButton("btnRestaurar", true);
    const double end = engine.time.fixedTime + seconds;
    double start = engine.time.fixedTime;
    bool locked = input->espera;
    while (engine.time.fixedTime < end - 1e-6) {
      frames(1);
      if (input->espera && !locked) flips.push_back(engine.time.fixedTime - start);
      if (input->espera) {
        EXPECT_FALSE(image->enabled()) << "hidden while locked";
      }
      locked = input->espera;
    }
    engine.input.setButton("btnRestaurar", false);
    return flips;
  }
  VehicleControl* car = nullptr;
  VehicleControlInput* input = nullptr;
  engine::Image* image = nullptr;
};

TEST_F(RestoreScene, HoldingRestoreFlipsTheCarEveryThreeSeconds) {
  car->transform().setEulerAngles({0, 30, 180});  // on its roof
  const std::vector<double> flips = holdRestore(10);
  ASSERT_EQ(flips.size(), 4u);
  const double expected[] = {0, 3, 6, 9};
  // Each lock ends between steps, so each flip comes a step later than the last.
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(flips[i], expected[i], 0.1) << "flip " << i;
  frames(160);
  EXPECT_FALSE(input->espera);
  EXPECT_TRUE(image->enabled());
  EXPECT_GT(car->transform().up().y, 0.9f);  // back on its wheels
}

TEST_F(RestoreScene, ADriverTakingTheCarDuringTheLockCanRestoreAtOnce) {
  holdRestore(0.5);
  ASSERT_TRUE(input->espera);
  // The driver leaves (the input is disabled) and the car entity is switched off with it.
  input->setEnabled(false);
  car->entity().setActive(false);
  frames(200);  // the lock routine stopped with its entity
  car->entity().setActive(true);
  input->setEnabled(true);
  EXPECT_FALSE(input->espera);
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(holdRestore(0.1).size(), 1u);
}

TEST_F(CarScene, MobileControlsDriveOnlyTheCarDrivenHere) {
  VehicleControl& parked = settledCar();
  engine::Entity& hud = world().create("ControlesMobile");
  auto& mobile = hud.add<MobileControls>();
  // Nobody drives here: nothing happens to the parked car.
  mobile.SetThrottle(1);
  frames(30);
  EXPECT_FALSE(mobile.inspectedVehicle);
  EXPECT_EQ(parked.throttle, 0);
  // Another car, driven on this machine.
  engine::Entity& mine = makeCar({10, 0.6f, 0});
  mine.get<VehicleControlInput>()->ControlType = VehicleControlInput::Mobile;
  mine.get<VehicleControlInput>()->setEnabled(true);
  frames(50);
  EXPECT_TRUE(mobile.inspectedVehicle.is(mine.get<VehicleControl>()));
  EXPECT_FLOAT_EQ(mobile.throttle, 1);  // ramped at 3 per second, clamped
  EXPECT_GT(mine.get<VehicleControl>()->rigid->velocity().z, 1);
  EXPECT_EQ(parked.throttle, 0);
  // Released, the throttle falls back within a fraction of a second.
  mobile.SetThrottle(0);
  frames(25);
  EXPECT_LT(mobile.throttle, 0.01f);
}

TEST_F(CarScene, OnScreenControlsHoldVirtualButtonsAndRunTheirBindings) {
  engine::UiSystem ui;  // runs the touch layer, which writes what the controls hold
  engine.addSystem(&ui);
  engine::Entity& hud = world().create("ControlesMobile");
  auto& mobile = hud.add<MobileControls>();
  engine::Entity& pedal = world().create("Acelerador");
  auto& c = pedal.add<engine::TouchButton>();
  c.virtualAxis = "Vertical3";
  c.virtualButton = "btnNitro";
  c.onPress.bind(mobile, "SetThrottle", engine::Value(1.0f));
  c.onRelease.bind(mobile, "SetThrottle", engine::Value(0.0f));
  frames(1);
  c.setHeld(true);
  frames(1);
  EXPECT_TRUE(engine.input.button("btnNitro"));
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Vertical3"), 1);
  EXPECT_EQ(mobile.a1, 1);
  pedal.setActive(false);  // a control that goes away while held lets go
  frames(1);
  EXPECT_FALSE(engine.input.button("btnNitro"));
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Vertical3"), 0);
  EXPECT_EQ(mobile.a1, 0);
  engine.removeSystem(&ui);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The test track's dashboard pads under real fingers: the pedal drives the car,
// two thumbs steer at once, and letting go of one side leaves the other's.
TEST_F(CarScene, TheTestTracksPadsDriveTheCarUnderTheFingers) {
  engine::UiSystem ui;
  engine.addSystem(&ui);
  engine.scenes.add("PistaTeste", content::buildPistaTeste);
  engine.loadScene("PistaTeste");
  frames(25);
  auto centre = [&](const char* pad) {
    engine::Entity* e = world().findPath(std::string("Painel/") + pad);
    EXPECT_NE(e, nullptr) << pad;
    return e ? engine::screenRect(*e, engine.screen.layoutWidth(), engine.screen.layoutHeight())->center()
             : engine::Vec2{};
  };
  auto* car = world().findObjectOfType<VehicleControl>();
  ASSERT_NE(car, nullptr);
  engine.input.setTouch(1, centre("Acelerador"));
  engine.input.setTouch(2, centre("Esquerda"));
  engine.input.setTouch(3, centre("Direita"));
  frames(50);
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Vertical3"), 1);
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal3"), 0) << "left and right together cancel out";
  EXPECT_GT(car->m_currentSpeed, 5) << "the pedal drives the car";
  engine.input.endTouch(3);
  frames(1);
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal3"), -1) << "the left thumb still steers";
  engine.input.endTouch(1);
  engine.input.endTouch(2);
  frames(1);
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Vertical3"), 0);
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal3"), 0);
  engine.removeSystem(&ui);
}

}  // namespace
}  // namespace game::testing
