/*
 * Checks when routines (coroutines owned by a component) start, resume and stop. Each Timeline
 * routine appends to the fixture's out vector around its waits, so the contents and order of out
 * show how far it got. Time moves only when a test calls frames(), by 0.02 s a frame unless told
 * otherwise, which makes the counts below exact.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
struct Timeline : Component {
  std::vector<std::string>* out;
  explicit Timeline(std::vector<std::string>* o) : out(o) {}
  // tag is taken by value so that the coroutine keeps its own copy; a reference to the caller's
  // temporary would dangle after the first wait.
  Routine seconds(std::string tag, double s) {
    out->push_back(tag + ":begin");
    co_await waitSeconds(s);
    out->push_back(tag + ":end");
  }
  Routine frames(int n) {
    for (int i = 0; i < n; ++i) {
      out->push_back("frame" + std::to_string(i));
      co_await nextFrame();
    }
  }
  Routine steps() {
    co_await nextPhysicsStep();
    out->push_back(time().inPhysicsStep ? "in-step" : "not-in-step");
  }
  // The pointer is read again in later frames, so the flag must outlive the wait.
  Routine until(bool* flag) {
    co_await waitUntil([flag] { return *flag; });
    out->push_back("flag");
  }
};
struct F : ::testing::Test {
  Engine engine;
  std::vector<std::string> out;
  Timeline* t = nullptr;
  void SetUp() override { t = &engine.world().create("t").add<Timeline>(&out); }
  void frames(int n, float dt = 0.02f) { for (int i = 0; i < n; ++i) engine.frame(dt); }
};
}  // namespace

TEST_F(F, RunsToFirstWaitAtOnceThenAfterScaledSeconds) {
  t->startRoutine(t->seconds("a", 0.1));
  EXPECT_EQ(out, std::vector<std::string>{"a:begin"});
  frames(4);  // 0.08 s
  EXPECT_EQ(out.size(), 1u);
  // The fifth frame brings the total to 0.1 s.
  frames(1);
  EXPECT_EQ(out.back(), "a:end");
}

TEST_F(F, TimeScaleZeroPausesScaledWaits) {
  t->startRoutine(t->seconds("a", 0.1));
  engine.time.timeScale = 0;
  // These frames add no scaled time, so the wait still needs its full five frames afterwards.
  frames(20);
  EXPECT_EQ(out.size(), 1u);
  engine.time.timeScale = 1;
  frames(5);
  EXPECT_EQ(out.back(), "a:end");
}

TEST_F(F, DueTogetherResumeInStartOrder) {
  t->startRoutine(t->seconds("x", 0.05));
  t->startRoutine(t->seconds("y", 0.05));
  // Three frames make 0.06 s, past both waits of 0.05 s.
  frames(3);
  EXPECT_EQ(out, (std::vector<std::string>{"x:begin", "y:begin", "x:end", "y:end"}));
}

TEST_F(F, FramesPhysicsStepsAndConditions) {
  t->startRoutine(t->frames(3));
  // frame0 is written during startRoutine itself; each engine frame then adds one entry.
  EXPECT_EQ(out.size(), 1u);
  frames(1);
  EXPECT_EQ(out.size(), 2u);
  frames(1);
  EXPECT_EQ(out.back(), "frame2");
  out.clear();
  t->startRoutine(t->steps());
  frames(1, 0.01f);  // no physics step in this frame
  EXPECT_TRUE(out.empty());
  // The two 0.01 s frames together make up one physics step, so the routine resumes only now,
  // inside that step.
  frames(1, 0.01f);
  EXPECT_EQ(out, std::vector<std::string>{"in-step"});
  out.clear();
  bool flag = false;
  t->startRoutine(t->until(&flag));
  frames(3);
  EXPECT_TRUE(out.empty());
  flag = true;
  frames(1);
  EXPECT_EQ(out, std::vector<std::string>{"flag"});
}

TEST_F(F, StopOnDeactivationAndDestroyButNotOnDisable) {
  t->startRoutine(t->seconds("a", 0.05));
  t->setEnabled(false);
  frames(3);
  EXPECT_EQ(out.back(), "a:end");  // disabling the component does not stop it
  t->setEnabled(true);
  t->startRoutine(t->seconds("b", 0.05));
  // Deactivating drops the routine for good: switching the entity back on does not resume it, and
  // the routine count is 0.
  t->entity().setActive(false);
  t->entity().setActive(true);
  frames(5);
  EXPECT_EQ(out.back(), "b:begin");
  EXPECT_EQ(engine.world().routineCount(), 0u);
  const RoutineId id = t->startRoutine(t->seconds("c", 0.05));
  t->stopRoutine(id);
  frames(5);
  EXPECT_EQ(out.back(), "c:begin");
  t->startRoutine(t->seconds("d", 0.05));
  // t must not be used after this; the checks read only out.
  engine.world().destroy(t->entity());
  frames(5);
  EXPECT_EQ(out.back(), "d:begin");
}

TEST_F(F, InactiveEntityStartsNoRoutine) {
  t->entity().setActive(false);
  // Id 0 means not started. The body does not run even up to its first wait.
  EXPECT_EQ(t->startRoutine(t->seconds("a", 0)), 0u);
  EXPECT_TRUE(out.empty());
}
