// SDL events, made up in the test (no display), turned into the input state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/input_devices/input_devices.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// Only the keysym is filled in. The rest stays zero, including the repeat flag, so each press
// counts as a first press and not as auto-repeat.
SDL_Event keyEvent(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  return e;
}
SDL_Event padButtonEvent(int32_t pad, SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<uint8_t>(b);
  return e;
}
// Sticks span -32768 to 32767 with down and right positive; triggers go from 0 at rest to 32767.
SDL_Event padAxisEvent(int32_t pad, SDL_GameControllerAxis a, int16_t value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<uint8_t>(a);
  e.caxis.value = value;
  return e;
}
// Positions are window pixels from the top left with y downwards, and dx, dy are the movement
// since the last event. `which` tells a real mouse from the one SDL makes up out of touches.
SDL_Event mouseMotion(int x, int y, int dx, int dy, uint32_t which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}
SDL_Event mouseButton(uint8_t button, bool down, int x, int y, uint32_t which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window, from 0 to 1 with the origin at the top
// left, so 0.25 across 800 pixels is 200.
SDL_Event finger(uint32_t type, int64_t id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Registers the device code as an engine system, so that frame() reaches it. It must be
// unregistered in the destructor: `devices` is declared after `engine` and so is destroyed first,
// which would leave the engine with a dangling pointer.
struct Devices : ::testing::Test {
  Engine engine;
  Input& input = engine.input;
  InputDevices devices{engine.input};
  Devices() {
    engine.screen.width = 800;
    engine.screen.height = 600;
    engine.addSystem(&devices);
  }
  ~Devices() override { engine.removeSystem(&devices); }
  // Hands the event straight to the handler, past SDL's queue. Held keys, buttons, pad axes and
  // the pointer can be checked right after it; the tests read pressed and released edges, and
  // mouse movement, after a frame().
  void send(const SDL_Event& e) { devices.handle(e, engine); }
  void frame() { engine.frame(0.02f); }
};

TEST(InputDeviceNames, KeysAndGamepadButtonsGetTheInputStatesNames) {
  // The main Return and the keypad Enter have different names, and keypad digits are bracketed to
  // keep them apart from the top row. An empty name marks a key the input state does not know; the
  // last code has SDL's scancode bit set on a number past the end of its scancode table.
  const std::pair<SDL_Keycode, const char*> keys[] = {
      {SDLK_a, "a"},          {SDLK_z, "z"},           {SDLK_0, "0"},          {SDLK_9, "9"},
      {SDLK_SPACE, "space"},  {SDLK_RETURN, "return"}, {SDLK_KP_ENTER, "enter"}, {SDLK_ESCAPE, "escape"},
      {SDLK_LSHIFT, "left shift"}, {SDLK_RSHIFT, "right shift"}, {SDLK_LCTRL, "left ctrl"},
      {SDLK_BACKSPACE, "backspace"}, {SDLK_TAB, "tab"}, {SDLK_UP, "up"}, {SDLK_F1, "f1"}, {SDLK_F12, "f12"},
      {SDLK_KP_0, "[0]"}, {SDLK_KP_4, "[4]"}, {SDLK_PRINTSCREEN, ""}, {0x40000000 | 999, ""},
  };
  for (const auto& [code, name] : keys) EXPECT_EQ(keyName(code), name) << code;
  EXPECT_EQ(gamepadButtonName(SDL_CONTROLLER_BUTTON_A), "gamepad a");
  EXPECT_EQ(gamepadButtonName(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "gamepad dpad left");
  EXPECT_EQ(gamepadButtonName(SDL_CONTROLLER_BUTTON_MISC1), "");
}

TEST(InputDeviceBindings, EveryVirtualButtonTheGameReadsHasAKeyAndAGamepadButton) {
  const DeviceBindings b = defaultBindings();
  const char* virtualButtons[] = {"btnJump",      "btnAtirar",      "btnPassivo",    "btnRifle",
                                  "btnPistola",   "btnTeletransport", "btnEntrarCarro", "btnPegarCarro",
                                  "btnSairCarro", "btnNitro",       "btnRestaurar",  "btnCorteGiro",
                                  "btnSirenePM",  "btnPause"};
  for (const char* name : virtualButtons) {
    SCOPED_TRACE(name);
    auto it = std::find_if(b.buttons.begin(), b.buttons.end(), [&](const ButtonBinding& x) { return x.button == name; });
    // Stops the test here, since the next checks dereference the iterator.
    ASSERT_NE(it, b.buttons.end());
    // rfind with position 0 can match only at the start, so this is a prefix test: names that
    // start with "gamepad" are pad controls, and the others count as keyboard or mouse.
    EXPECT_TRUE(std::any_of(it->keys.begin(), it->keys.end(), [](const std::string& k) { return k.rfind("gamepad", 0) != 0; }));
    EXPECT_TRUE(std::any_of(it->keys.begin(), it->keys.end(), [](const std::string& k) { return k.rfind("gamepad", 0) == 0; }));
  }
  // Entering and leaving a vehicle are tested one after the other in the same frame:
  // one control must never do both.
  auto keysOf = [&](const std::string& name) {
    // A button without a binding gives an empty list, which would let the comparison below pass
    // without comparing a thing. The loop above has already asserted that both names are bound.
    auto it = std::find_if(b.buttons.begin(), b.buttons.end(), [&](const ButtonBinding& x) { return x.button == name; });
    return it == b.buttons.end() ? std::vector<std::string>{} : it->keys;
  };
  const auto leave = keysOf("btnSairCarro");
  for (const std::string& k : keysOf("btnEntrarCarro")) EXPECT_EQ(std::count(leave.begin(), leave.end(), k), 0) << k;
}

// One key may feed several names at once: W moves three axes, and space is a key, the Jump button
// and btnJump together.
TEST_F(Devices, KeysDriveAxesButtonsAndVirtualButtons) {
  send(keyEvent(SDLK_w, true));
  send(keyEvent(SDLK_LEFT, true));
  send(keyEvent(SDLK_SPACE, true));
  send(keyEvent(SDLK_f, true));
  frame();
  EXPECT_FLOAT_EQ(input.axisRaw("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input.axisRaw("Vertical3"), 1.0f);
  EXPECT_FLOAT_EQ(input.axisRaw("Throttle"), 1.0f);
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal3"), -1.0f);
  EXPECT_TRUE(input.key("space"));
  EXPECT_TRUE(input.buttonDown("Jump"));
  EXPECT_TRUE(input.button("btnJump"));
  EXPECT_TRUE(input.buttonDown("btnEntrarCarro"));
  EXPECT_TRUE(input.keyDown("f"));
  send(keyEvent(SDLK_w, false));
  send(keyEvent(SDLK_SPACE, false));
  frame();
  EXPECT_FLOAT_EQ(input.axisRaw("Vertical"), 0.0f);
  EXPECT_TRUE(input.buttonUp("btnJump"));
  EXPECT_FALSE(input.buttonDown("btnEntrarCarro"));  // held, but pressed in the last frame
}

// SDL counts a stick pushed down as positive, so the vertical axes flip the sign. 6000 is about
// 0.18 of full travel and must read 0, while 16384 is about 0.5 and is rescaled so that the output
// starts from 0 at the edge of the dead zone and still reaches 1. The two triggers share Vertical3
// with opposite signs.
TEST_F(Devices, SticksAndTriggersWithDeadZones) {
  struct Case {
    const char* what;
    SDL_GameControllerAxis axis;
    int16_t value;
    const char* named;
    float expected;
  } cases[] = {
      {"stick up is positive", SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1.0f},
      {"stick down", SDL_CONTROLLER_AXIS_LEFTY, 32767, "Vertical", -1.0f},
      {"inside the dead zone", SDL_CONTROLLER_AXIS_LEFTX, 6000, "Horizontal", 0.0f},
      {"past it, rescaled", SDL_CONTROLLER_AXIS_LEFTX, 16384, "Horizontal", (0.5f - kStickDeadZone) / (1 - kStickDeadZone)},
      {"right stick turns", SDL_CONTROLLER_AXIS_RIGHTX, 32767, "Horizontal2", 1.0f},
      {"right trigger is throttle", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Vertical3", 1.0f},
      {"left trigger brakes the car", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Vertical3", -1.0f},
      {"left trigger is the bike brake", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Brake", 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    input.releaseAll();
    // Pad 3 was never announced by a device-added event; its movement counts all the same.
    send(padAxisEvent(3, c.axis, c.value));
    EXPECT_NEAR(input.axisRaw(c.named), c.expected, 1e-4);
    send(padAxisEvent(3, c.axis, 0));
    EXPECT_FLOAT_EQ(input.axisRaw(c.named), 0.0f);
  }
  // A trigger pulled past half way holds the fire button.
  send(padAxisEvent(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
  EXPECT_TRUE(input.button("Fire1"));
  EXPECT_TRUE(input.button("btnAtirar"));
  // 8000 of 32767 is about 0.24, under the half-way point, so the button is let go although the
  // trigger is not fully back.
  send(padAxisEvent(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000));
  EXPECT_FALSE(input.button("Fire1"));
}

// The sum is clamped, but each pad's own value has to be remembered. Both sticks right give 1 + 1,
// read as 1. When pad 2 swings to -1 the answer is 1 - 1 = 0; applying its change of -2 to the
// clamped 1 would give -1.
TEST_F(Devices, SeveralPadsAddUpAndAPadThatGoesReleasesItsControls) {
  send(padAxisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  send(padAxisEvent(2, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 1.0f);  // clamped
  send(padAxisEvent(2, SDL_CONTROLLER_AXIS_LEFTX, -32768));
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 0.0f);
  send(padButtonEvent(1, SDL_CONTROLLER_BUTTON_Y, true));
  send(padButtonEvent(2, SDL_CONTROLLER_BUTTON_Y, true));
  send(padButtonEvent(1, SDL_CONTROLLER_BUTTON_Y, false));
  EXPECT_TRUE(input.button("btnEntrarCarro"));  // pad 2 still holds it
  EXPECT_EQ(devices.gamepadCount(), 2);

  // In a removal event `which` is the pad's instance id, the same number its button and axis
  // events carry. No release of Y or of the stick comes first, so the removal itself has to drop
  // what pad 2 held.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 2;
  send(removed);
  EXPECT_EQ(devices.gamepadCount(), 1);
  EXPECT_FALSE(input.button("btnEntrarCarro"));
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 1.0f);  // pad 1's stick alone
}

// Movement adds up over the events of a frame at 0.1 per pixel: 4 + 6 = 10 pixels give 1.0, and 2
// + 3 = 5 upwards give 0.5. The pointer takes only the last position, with y flipped: 600 - 48 =
// 552.
TEST_F(Devices, TheMouseMovesAxesForOneFrameAndIsThePointer) {
  send(mouseMotion(100, 50, 4, -2));
  send(mouseMotion(104, 48, 6, -3));
  frame();
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse Y"), 0.5f);  // up is positive
  EXPECT_EQ(input.pointerPosition(), (Vec2{104, 552}));  // origin bottom-left
  // A frame without motion must bring the axis back to 0, or the view would keep turning after the
  // mouse stops.
  frame();
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 0.0f);

  send(mouseButton(SDL_BUTTON_LEFT, true, 10, 20));
  send(mouseButton(SDL_BUTTON_RIGHT, true, 10, 20));
  frame();
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_TRUE(input.buttonDown("Fire1"));
  // The right button is number 3 in SDL but "mouse 1" here.
  EXPECT_TRUE(input.key("mouse 1"));
  EXPECT_EQ(input.pointerPosition(), (Vec2{10, 580}));
  send(mouseMotion(30, 40, 20, 20));  // a drag keeps the button held
  EXPECT_TRUE(input.pointerHeld());
  send(mouseButton(SDL_BUTTON_LEFT, false, 30, 40));
  EXPECT_FALSE(input.pointerHeld());
  // Uses up the 20 pixels of the drag above. Without this frame they would show up in the Mouse X
  // check below and look like movement from the touch copy.
  frame();

  // SDL's mouse copy of a touch is left out: the touch itself is the pointer.
  send(mouseButton(SDL_BUTTON_LEFT, true, 700, 10, SDL_TOUCH_MOUSEID));
  send(mouseMotion(700, 10, 50, 0, SDL_TOUCH_MOUSEID));
  frame();
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 0.0f);
}

// Follows fingers by id. A finger that lands when no other is down becomes the pointer and stays
// so until it lifts; the others only appear in touches(). There `start` keeps the landing point
// while `position` moves: finger 8 lands at 0.75 x 800 = 600 and slides to 640.
TEST_F(Devices, TheFirstFingerIsThePointerAndEveryFingerIsListed) {
  send(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{200, 300}));
  send(finger(SDL_FINGERDOWN, 8, 0.75f, 0.0f));
  send(finger(SDL_FINGERMOTION, 8, 0.8f, 0.0f));
  ASSERT_EQ(devices.touches().size(), 2u);
  EXPECT_EQ(devices.touches()[1].position, (Vec2{640, 600}));
  EXPECT_EQ(devices.touches()[1].start, (Vec2{600, 600}));
  EXPECT_EQ(input.pointerPosition(), (Vec2{200, 300}));  // the second finger is not the pointer
  send(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  EXPECT_EQ(input.pointerPosition(), (Vec2{400, 300}));
  send(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  EXPECT_FALSE(input.pointerHeld());
  send(finger(SDL_FINGERMOTION, 8, 0.9f, 0.0f));
  EXPECT_FALSE(input.pointerHeld());  // a finger still down does not become a new press
  send(finger(SDL_FINGERUP, 8, 0.9f, 0.0f));
  // With the list empty again, a new finger may be the pointer. The window's bottom left, (0, 1)
  // to SDL, is (0, 0) in screen coordinates.
  send(finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f));
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{0, 0}));
  ASSERT_EQ(devices.touches().size(), 1u);
}

// The mapping takes window pixels and does the y flip as well as the scaling. Fingers are turned
// into window pixels first: (0.5, 0.5) becomes (400, 300), then (200, 150). The pointer and the
// touch list must agree on the result.
TEST_F(Devices, PointsGoThroughTheWindowToScreenMapping) {
  // The game renders at 400 x 300, fitted into the 800 x 600 window.
  devices.windowToScreen = [](Vec2 p) { return Vec2{p.x / 2, 300 - p.y / 2}; };
  send(mouseButton(SDL_BUTTON_LEFT, true, 100, 100));
  EXPECT_EQ(input.pointerPosition(), (Vec2{50, 250}));
  send(mouseButton(SDL_BUTTON_LEFT, false, 100, 100));
  send(finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f));
  EXPECT_EQ(input.pointerPosition(), (Vec2{200, 150}));
  EXPECT_EQ(devices.touches()[0].position, (Vec2{200, 150}));
}

// The releases may never arrive once another window has the focus, so everything held is dropped
// at once. That includes the device code's own record of pad buttons: if it still had A as down,
// the second press would be no change and give no buttonDown.
TEST_F(Devices, LosingFocusReleasesEverything) {
  send(keyEvent(SDLK_w, true));
  send(padButtonEvent(1, SDL_CONTROLLER_BUTTON_A, true));
  send(padAxisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  send(lost);
  EXPECT_FALSE(input.key("w"));
  EXPECT_FALSE(input.button("Jump"));
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 0.0f);
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_TRUE(devices.touches().empty());
  // The pad's button was released with it: pressing it again is a new press.
  send(padButtonEvent(1, SDL_CONTROLLER_BUTTON_A, true));
  frame();
  EXPECT_TRUE(input.buttonDown("Jump"));
}

// Typed text comes in its own event, apart from the key presses. snprintf cuts it to SDL's fixed
// buffer and keeps it terminated.
SDL_Event textEvent(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  return e;
}

// Adds a canvas with one text field of at most 6 characters, and collects the text of each
// finished edit in `ended`. The world owns the field; the pointer is only borrowed.
struct Typing : Devices {
  InputField* field = nullptr;
  std::vector<std::string> ended;
  Typing() {
    Entity& canvas = engine.world().create("Canvas");
    canvas.add<Canvas>();
    Entity& box = engine.world().create("chatBox", &canvas);
    box.add<RectTransform>().set({0, 0}, {400, 60});  // bottom-left corner of the 800 x 600 screen
    field = &box.add<InputField>();
    field->characterLimit = 6;
    field->onEndEdit.add([this](const std::string& t) { ended.push_back(t); });
  }
  // There is no frame between press and release, so focus has to change while the event is
  // handled.
  void click(int x, int y) {  // window coordinates, origin top-left
    send(mouseButton(SDL_BUTTON_LEFT, true, x, y));
    send(mouseButton(SDL_BUTTON_LEFT, false, x, y));
  }
};

// While a field has the focus, text goes to it and key presses are kept from the game. Lengths
// count characters, not UTF-8 bytes: "ol" plus "ñand" makes the 6 allowed, in 7 bytes, and "ú!" is
// dropped.
TEST_F(Typing, APressFocusesAFieldThatThenTakesTheTyping) {
  click(100, 580);
  ASSERT_TRUE(field->focused);
  send(keyEvent(SDLK_o, true));
  send(textEvent("o"));
  send(textEvent("lá"));
  EXPECT_EQ(field->text(), "olá");
  EXPECT_FALSE(input.key("o"));  // typing, not playing
  send(keyEvent(SDLK_BACKSPACE, true));
  EXPECT_EQ(field->text(), "ol");  // one character, two bytes
  EXPECT_FALSE(input.key("backspace"));
  send(textEvent("ñandú!"));
  EXPECT_EQ(field->text(), "olñand");  // cut to the limit
  send(keyEvent(SDLK_o, false));  // a release always passes

  // Return ends the edit, and still reaches the game (the chat sends on it).
  send(keyEvent(SDLK_RETURN, true));
  EXPECT_FALSE(field->focused);
  EXPECT_EQ(ended, (std::vector<std::string>{"olñand"}));
  EXPECT_TRUE(input.button("btnEviarMensagem"));
  send(keyEvent(SDLK_RETURN, false));
  // With the focus gone, typed text has nowhere to go and is discarded.
  send(textEvent("x"));
  EXPECT_EQ(field->text(), "olñand");
  send(keyEvent(SDLK_f, true));
  EXPECT_TRUE(input.key("f"));  // keys play again
}

TEST_F(Typing, APressFindsTheFieldWhereTheUiIsLaidOutWhenTheGameRendersAtItsOwnSize) {
  // The game renders (and lays its UI out) at 400 x 300, fitted into the 800 x 600 window.
  engine.screen.uiWidth = 400;
  // Now the UI size differs from the window size, so the press has to be mapped before fields are
  // searched.
  engine.screen.uiHeight = 300;
  devices.windowToScreen = [](Vec2 p) { return Vec2{p.x / 2, 300 - p.y / 2}; };
  // Centred on the frame's bottom-right corner: its left half shows, over the window's bottom-right quarter.
  field->entity().get<RectTransform>()->set({1, 0}, {400, 60});
  // Maps to (350, 5). The field is 400 wide around x = 400, so it starts at 200 and is hit; the
  // click at 300 maps to 150 and misses.
  click(700, 590);
  EXPECT_TRUE(field->focused);
  click(300, 590);  // left of it
  EXPECT_FALSE(field->focused);
}

TEST_F(Typing, PressingElsewhereEndsTheEditAndOnlyUsableFieldsFocus) {
  send(finger(SDL_FINGERDOWN, 1, 0.1f, 0.95f));  // a tap on the field
  send(finger(SDL_FINGERUP, 1, 0.1f, 0.95f));
  ASSERT_TRUE(field->focused);
  click(700, 100);  // away from it
  EXPECT_FALSE(field->focused);
  // The edit is reported even though nothing was typed.
  EXPECT_EQ(ended.size(), 1u);

  field->interactable = false;
  click(100, 580);
  EXPECT_FALSE(field->focused);
  field->interactable = true;

  // Focused by the game itself (the chat focuses its box on return): typing goes there.
  field->focused = true;
  send(textEvent("oi"));
  EXPECT_EQ(field->text(), "oi");
  // Unlike Return, which ends the edit and also reaches the game, Escape is used up by the field.
  send(keyEvent(SDLK_ESCAPE, true));
  EXPECT_FALSE(field->focused);
  EXPECT_FALSE(input.button("btnPause"));  // escape ended the edit; it does not pause too
}

}  // namespace
}  // namespace engine
