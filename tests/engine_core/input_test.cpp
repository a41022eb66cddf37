/*
 * Checks how key and axis input reaches its readers, first through a component in a running
 * engine, then on an Input alone. Setters change state between frames; beginFrame, called by hand
 * in the later tests, moves the eased axes and settles which presses and releases count as new. A
 * new press must not be repeated or lost when a frame holds several physics steps or none.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Counts how often the press of "space" / "Jump" is seen by steps and updates.
struct Counter : Component {
  int stepDowns = 0, updateDowns = 0, lateDowns = 0, jumpDowns = 0;
  void physicsStep() override { stepDowns += input().keyDown("space"); }
  void update() override { updateDowns += input().keyDown("space"); jumpDowns += input().buttonDown("Jump"); }
  void lateUpdate() override { lateDowns += input().keyDown("space"); }
};
}  // namespace

TEST(Input, PressSeenOncePerStepAndOncePerUpdate) {
  struct Case { const char* name; std::vector<float> frames; int steps; };
  // Steps are 0.02 s: 0.06 holds three, of which one sees the press, while 0.01 holds none and
  // keeps it for the step due in the next frame.
  const Case cases[] = {
      {"one step per frame", {0.02f, 0.02f, 0.02f}, 1},
      {"three steps in the first frame", {0.06f, 0.02f}, 1},
      {"no step in the press frame", {0.01f, 0.015f, 0.02f}, 1},
  };
  for (const auto& c : cases) {
    Engine engine;
    auto& k = engine.world().create("k").add<Counter>();
    engine.frame(0.02f);  // let start run
    engine.input.setKey("space", true);
    for (float dt : c.frames) engine.frame(dt);
    EXPECT_EQ(k.stepDowns, c.steps) << c.name;
    EXPECT_EQ(k.updateDowns, 1) << c.name;
    EXPECT_EQ(k.lateDowns, 1) << c.name;
    EXPECT_EQ(k.jumpDowns, 1) << c.name;  // "Jump" is bound to space
    EXPECT_TRUE(engine.input.button("Jump"));
  }
}

TEST(Input, AxesFromKeysSmoothAndDirectValues) {
  Input in;
  in.setKey("d", true);
  EXPECT_EQ(in.axisRaw("Horizontal"), 1.0f);
  in.beginFrame(0.1f);
  // Easing runs at 3 per second, so 0.1 s gives 0.3.
  EXPECT_NEAR(in.axis("Horizontal"), 0.3f, 1e-5);
  for (int i = 0; i < 10; ++i) in.beginFrame(0.1f);
  EXPECT_EQ(in.axis("Horizontal"), 1.0f);
  in.setKey("d", false);
  in.setKey("a", true);
  in.beginFrame(0.1f);
  EXPECT_NEAR(in.axis("Horizontal"), -0.3f, 1e-5);  // reversing snaps through zero
  in.setKey("a", false);
  in.setAxis("Horizontal3", 0.25f);
  EXPECT_EQ(in.axis("Horizontal3"), 0.25f);
  in.setAxis("Vertical", 3.0f);
  // Values are held to 1, so 3 reads as 1.
  EXPECT_EQ(in.axisRaw("Vertical"), 1.0f);
  in.beginFrame(0.1f);
  in.setAxis("Vertical", 0.0f);  // a pedal let go reads zero at once, not eased down
  in.beginFrame(0.1f);
  EXPECT_EQ(in.axis("Vertical"), 0.0f);
  EXPECT_EQ(in.axis("Unknown"), 0.0f);
}

TEST(Input, ReleaseIsSeenAsKeyUpOnce) {
  Input in;
  in.setKey("e", true);
  in.beginFrame(0.02f);
  EXPECT_TRUE(in.keyDown("e"));
  in.setKey("e", false);
  in.beginFrame(0.02f);
  EXPECT_FALSE(in.keyDown("e"));
  EXPECT_TRUE(in.keyUp("e"));
  in.beginFrame(0.02f);
  EXPECT_FALSE(in.keyUp("e"));
}
