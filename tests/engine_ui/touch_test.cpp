// The on-screen touch layer: fingers on sticks, buttons and the look pad hold
// virtual buttons and set virtual axes, several at once, and let go cleanly;
// the desktop keys bound to the same names keep working beside them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/input_devices/bindings.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// Sets up a canvas with one stick, one jump button and one look pad. Touches are put into
// engine.input and take effect in the next frame(), so the tests set a touch, run a frame and then
// read the buttons and axes.
struct Touches : ::testing::Test {
  UiSystem ui;  // outlives the engine it is added to
  Engine engine;
  Entity* canvas = nullptr;
  TouchStick* stick = nullptr;   // 200 x 200 at (100, 100): centre (200, 200), radius 100
  TouchButton* jump = nullptr;   // 100 x 100 at (1080, 100): centre (1130, 150)
  TouchPad* pad = nullptr;       // 400 x 300 at (500, 400)

  void SetUp() override {
    engine.addSystem(&ui);
    installBindings(defaultBindings(), engine.input);
    canvas = &engine.world().create("Canvas");
    canvas->add<Canvas>();
    stick = &element("Stick", {0, 0}, {200, 200}, {100, 100}).add<TouchStick>();
    // Anchored to the right edge: on a canvas 1280 wide the offset of -100 puts the button's right
    // side at 1180, and its width of 100 puts the left side at 1080.
    jump = &element("Jump", {1, 0}, {100, 100}, {-100, 100}).add<TouchButton>();
    jump->virtualButton = "btnJump";
    pad = &element("Pad", {0, 0}, {400, 300}, {500, 400}).add<TouchPad>();
    frame();
  }
  Entity& element(const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset) {
    Entity& e = engine.world().create(name, canvas);
    e.add<RectTransform>().set(anchor, size, offset);
    return e;
  }
  // The step of 0.02 s matters to the look pad, whose value depends on distance over time.
  void frame(float dt = 0.02f) { engine.frame(dt); }
  // Reads the raw axes, which show the new value in the same frame; the smoothed ones may lag
  // behind it.
  Vec2 axes(const char* x, const char* y) const { return {engine.input.axisRaw(x), engine.input.axisRaw(y)}; }
};

void expectNear(Vec2 a, Vec2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

TEST_F(Touches, TheStickReadsTheThumbsOffsetFromItsCentreUpAndRightPositive) {
  struct Case {
    const char* what;
    Vec2 offset;
    // The offset divided by the radius of 100, so 50 gives 0.5. An offset of (6, -5) is about 7.8
    // long and reads as zero, while (-30, -40) gives exactly (-0.3, -0.4), so values outside the
    // dead zone are not rescaled. (300, 300) is about 424 long and is pulled back to length 1,
    // which is 0.7071 on both axes.
    Vec2 value;
  } cases[] = {
      {"at the centre", {0, 0}, {0, 0}},
      {"inside the dead zone", {6, -5}, {0, 0}},
      {"half way right", {50, 0}, {0.5f, 0}},
      {"full up", {0, 100}, {0, 1}},
      {"down and left", {-30, -40}, {-0.3f, -0.4f}},
      {"past the rim, kept on it", {300, 300}, {0.70710678f, 0.70710678f}},
  };
  for (const Case& c : cases) {
    engine.input.setTouch(1, {200, 200});  // lands in the middle, then slides to the offset
    frame();
    engine.input.setTouch(1, Vec2{200, 200} + c.offset);
    frame();
    expectNear(stick->value(), c.value, c.what);
    expectNear(axes("Horizontal", "Vertical"), c.value, c.what);
    // Lifting the finger frees the stick, so the next case can land with the same touch number.
    engine.input.endTouch(1);
    frame();
  }
}

TEST_F(Touches, StickAndButtonTogetherThenEachLetsGoOnItsOwn) {
  // The finger lands 50 to the right of the centre and reads 0.5 at once: the stick's centre stays
  // where it is and does not move to the finger.
  engine.input.setTouch(1, {250, 200});
  engine.input.setTouch(2, {1130, 150});
  frame();
  expectNear(axes("Horizontal", "Vertical"), {0.5f, 0}, "the left thumb walks");
  EXPECT_TRUE(engine.input.buttonDown("btnJump")) << "the right thumb jumps in the same frame";
  EXPECT_TRUE(engine.input.button("btnJump"));

  engine.input.setTouch(1, {200, 300});
  frame();
  expectNear(axes("Horizontal", "Vertical"), {0, 1}, "the stick follows while the button is held");
  EXPECT_FALSE(engine.input.buttonDown("btnJump")) << "one press, not one a frame";
  EXPECT_TRUE(engine.input.button("btnJump"));

  engine.input.endTouch(2);
  frame();
  EXPECT_TRUE(engine.input.buttonUp("btnJump"));
  EXPECT_FALSE(engine.input.button("btnJump"));
  expectNear(axes("Horizontal", "Vertical"), {0, 1}, "the stick is still held");

  engine.input.endTouch(1);
  frame();
  expectNear(stick->value(), {0, 0}, "springs back");
  expectNear(axes("Horizontal", "Vertical"), {0, 0}, "and the walk stops at once");
  EXPECT_FLOAT_EQ(engine.input.axis("Horizontal"), 0) << "the smoothed axis too";
  EXPECT_FALSE(stick->held());
}

TEST_F(Touches, AFingerKeepsWhatItLandedOnAndTakesNothingElse) {
  // Landing beside every control: sliding onto the button later takes nothing.
  engine.input.setTouch(1, {700, 100});
  frame();
  engine.input.setTouch(1, {1130, 150});
  frame();
  EXPECT_FALSE(engine.input.button("btnJump"));
  // A finger that landed on the stick keeps it when it slides off, out to the rim.
  engine.input.setTouch(2, {200, 200});
  frame();
  // 800 to the right of the centre, far outside the stick, is held to the rim and reads 1.
  engine.input.setTouch(2, {1000, 200});
  frame();
  expectNear(stick->value(), {1, 0}, "off the stick, still steering");
  // A second finger on the held stick does not take it over.
  engine.input.setTouch(3, {200, 150});
  frame();
  expectNear(stick->value(), {1, 0}, "the first finger still has it");
  engine.input.endTouch(2);
  frame();
  expectNear(stick->value(), {0, 0}, "let go with the first finger");
  // The stick is free by now and this point is on its lower rim, so it would read (0, -1) if the
  // finger could still claim it.
  engine.input.setTouch(3, {200, 100});
  frame();
  expectNear(stick->value(), {0, 0}, "the third finger began on a held stick and takes nothing");
}

TEST_F(Touches, ATapWithinOneFrameIsOnePress) {
  engine.input.setTouch(7, {1130, 150});
  // The touch begins and ends before a frame has run. The press must still be reported once,
  // although the finger is already up when the frame looks.
  engine.input.endTouch(7);
  frame();
  EXPECT_TRUE(engine.input.buttonDown("btnJump"));
  EXPECT_FALSE(engine.input.button("btnJump"));
  frame();
  EXPECT_FALSE(engine.input.buttonDown("btnJump"));
  EXPECT_EQ(jump->presses(), 1u);
}

TEST_F(Touches, TheLookPadReadsTheDragSpeedAndRestsAtZero) {
  struct Case {
    const char* what;
    Vec2 move;  // pixels in one frame of 0.02 s
    int screenHeight;
    // The value is the drag speed, with 600 canvas units a second as full. 6 pixels in 0.02 s are
    // 300 units a second, so 0.5. On the 1440 screen a unit is 2 pixels, so 12 pixels give the
    // same 0.5. The limit applies to x and y separately: (60, -60) gives (1, -1), not a point on a
    // circle as with the stick.
    Vec2 value;
  } cases[] = {
      {"resting", {0, 0}, 720, {0, 0}},
      {"300 units a second right", {6, 0}, 720, {0.5f, 0}},
      {"600 units a second up: full", {0, 12}, 720, {0, 1}},
      {"left and down", {-3, -6}, 720, {-0.25f, -0.5f}},
      {"faster than full is full", {60, -60}, 720, {1, -1}},
      {"twice the pixels on a screen twice as tall: the same drag", {12, 0}, 1440, {0.5f, 0}},
  };
  for (const Case& c : cases) {
    engine.screen.width = c.screenHeight * 16 / 9;
    engine.screen.height = c.screenHeight;
    const float k = c.screenHeight / 720.0f;
    // The middle of the pad, (700, 550) in canvas units, turned into pixels: (1400, 1100) on the
    // 1440 screen.
    const Vec2 start{700 * k, 550 * k};
    engine.input.setTouch(1, start);
    frame();
    expectNear(axes("Horizontal2", "Vertical2"), {0, 0}, std::string(c.what) + ": a finger landing does not turn");
    engine.input.setTouch(1, start + c.move);
    frame();
    expectNear(pad->value(), c.value, c.what);
    expectNear(axes("Horizontal2", "Vertical2"), c.value, c.what);
    // The touch is still down but has not moved, so its speed is 0; a stick would keep its value
    // here.
    frame();
    expectNear(axes("Horizontal2", "Vertical2"), {0, 0}, std::string(c.what) + ": then held still");
    engine.input.endTouch(1);
    frame();
    expectNear(axes("Horizontal2", "Vertical2"), {0, 0}, std::string(c.what) + ": let go");
  }
}

TEST_F(Touches, KeysBoundToTheSameNamesKeepWorking) {
  engine.input.setKey("space", true);
  frame();
  EXPECT_TRUE(engine.input.button("btnJump"));
  engine.input.setTouch(1, {1130, 150});
  frame();
  engine.input.endTouch(1);
  frame();
  EXPECT_TRUE(engine.input.button("btnJump")) << "lifting the finger leaves the key's hold alone";
  engine.input.setKey("space", false);
  frame();
  EXPECT_FALSE(engine.input.button("btnJump"));

  engine.input.setKey("d", true);
  // 50 left of the centre gives -0.5, and the d key gives 1, so the sum checked below is 0.5.
  engine.input.setTouch(1, {150, 200});  // the stick half left
  frame();
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal"), 0.5f) << "key and stick add up";
  engine.input.endTouch(1);
  frame();
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal"), 1.0f) << "the key alone again";
  engine.input.setKey("d", false);
}

TEST_F(Touches, TheMouseIsAFingerOnDesktop) {
  engine.input.setPointer({1130, 150}, true);
  frame();
  EXPECT_TRUE(engine.input.button("btnJump"));
  engine.input.setPointer({1130, 150}, false);
  // A frame passes between release and the next press, so the jump to the stick is a new landing
  // and not a slide from the button.
  frame();
  EXPECT_FALSE(engine.input.button("btnJump"));
  engine.input.setPointer({200, 250}, true);
  frame();
  expectNear(axes("Horizontal", "Vertical"), {0, 0.5f}, "the mouse on the stick");
  engine.input.setPointer({200, 250}, false);
  frame();
  expectNear(axes("Horizontal", "Vertical"), {0, 0}, "released");
}

TEST_F(Touches, ControlsSharingAnAxisAddUpAndReleaseTheirOwnPart) {
  auto pedal = [&](const char* name, float x, float value) -> TouchButton& {
    // Anchored to the top edge: on a canvas 720 high the pedal covers y from 520 to 620, so its
    // centre is at 570. With x at 100 and 250 the centres lie at 150 and 300, where the two
    // fingers land.
    auto& b = element(name, {0, 1}, {100, 100}, {x, -100}).add<TouchButton>();
    b.virtualAxis = "Horizontal3";
    b.axisValue = value;
    return b;
  };
  pedal("Esquerda", 100, -1);
  pedal("Direita", 250, 1);
  engine.input.setTouch(1, {150, 570});
  engine.input.setTouch(2, {300, 570});
  frame();
  // -1 and 1 add up to 0. The release must take back the right pedal's own 1 and not reset the
  // axis, or the left pedal's -1 would be lost with it.
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal3"), 0) << "both held";
  engine.input.endTouch(2);
  frame();
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal3"), -1) << "letting go of the right leaves the left";
  engine.input.endTouch(1);
  frame();
  EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal3"), 0);
}

TEST_F(Touches, ControlsThatGoAwayWhileHeldLetGo) {
  int releases = 0;
  // The listener stays on the button for the whole test, so the counter is set back to 0 at the
  // start of each case.
  jump->onRelease.add([&] { ++releases; });
  struct Case {
    const char* what;
    std::function<void()> away, back;
    // Switching off or hiding the canvas takes the stick with it, and releasing all input lets go
    // of both, so these give 0. Disabling the button alone leaves the stick at 0.5, from the
    // finger 50 right of its centre.
    float stickAfter;  // the stick's axis once the button went away
  } cases[] = {
      {"canvas switched off", [&] { canvas->get<Canvas>()->setEnabled(false); },
       [&] { canvas->get<Canvas>()->setEnabled(true); }, 0},
      {"canvas hidden", [&] { canvas->setActive(false); }, [&] { canvas->setActive(true); }, 0},
      {"control disabled", [&] { jump->setEnabled(false); }, [&] { jump->setEnabled(true); }, 0.5f},
      {"input released (focus lost)", [&] { engine.input.releaseAll(); }, [] {}, 0},
  };
  for (const Case& c : cases) {
    releases = 0;
    engine.input.setTouch(1, {1130, 150});
    engine.input.setTouch(2, {250, 200});
    frame();
    ASSERT_TRUE(engine.input.button("btnJump")) << c.what;
    c.away();
    frame();
    EXPECT_FALSE(engine.input.button("btnJump")) << c.what;
    EXPECT_FLOAT_EQ(engine.input.axisRaw("Horizontal"), c.stickAfter) << c.what;
    // The release is reported once even though the finger has not lifted, so code that waits for
    // it is not left hanging.
    EXPECT_EQ(releases, 1) << c.what;
    c.back();
    frame();
    EXPECT_FALSE(engine.input.button("btnJump")) << c.what << ": the finger still resting does not press again";
    // Both fingers lift before the next case, because a touch that stays down does not press
    // again.
    engine.input.endTouch(1);
    engine.input.endTouch(2);
    frame();
  }
  // Destroyed while held.
  engine.input.setTouch(1, {1130, 150});
  frame();
  // jump points into the destroyed entity from here on, so the last check goes through
  // engine.input and not through the button.
  engine.world().destroy(jump->entity());
  frame();
  frame();
  EXPECT_FALSE(engine.input.button("btnJump"));
}

}  // namespace
