// A game controller through SDL's own controller layer: a virtual pad is plugged in,
// moved, pressed and pulled out, and its events come through SDL's queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input_devices/input_devices.h"

namespace engine {
namespace {

struct VirtualPad : ::testing::Test {
  Engine engine;
  InputDevices devices{engine.input};
  int deviceIndex = -1;

  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!devices.openGamepads()) GTEST_SKIP() << "no game controller layer here";
    pump();  // pads already present (none expected on a test machine)
  }
  void TearDown() override {
    if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
  }
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) devices.handle(e, engine);
  }
  SDL_Joystick* plugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << (SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1)) - 1;
    desc.name = "test pad";
    deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex < 0) return nullptr;
    pump();
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
  }
};

TEST_F(VirtualPad, PlugMovePressAndPullOut) {
  const int before = devices.gamepadCount();
  SDL_Joystick* pad = plugIn();
  ASSERT_NE(pad, nullptr) << SDL_GetError();  // opened by the devices when SDL announced it
  EXPECT_EQ(devices.gamepadCount(), before + 1);

  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickUpdate();
  pump();
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal"), 1.0f);
  EXPECT_TRUE(engine.input.button("Jump"));

  SDL_JoystickDetachVirtual(deviceIndex);
  deviceIndex = -1;
  pump();
  EXPECT_EQ(devices.gamepadCount(), before);
  EXPECT_FALSE(engine.input.button("Jump"));
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace engine
