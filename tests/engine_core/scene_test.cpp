/*
 * Checks loading scenes by name, by index and in the background. addScenes registers two builders;
 * a load is only a request until engine.frame() carries it out, so the tests look at the world
 * before and after that call. A background load also returns an operation object that is polled
 * for progress, completion or abandonment.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
struct Marker : Component {
  static inline int creates = 0;
  void onCreate() override { ++creates; }
};

// The order of registration gives the index: First is 0 and Second is 1.
void addScenes(Engine& e) {
  e.scenes.add("First", [](World& w) { w.create("first").add<Marker>(); });
  e.scenes.add("Second", [](World& w) {
    for (int i = 0; i < 100; ++i) {
      w.create("second" + std::to_string(i));
      w.reportProgress(i / 100.0f);
    }
  });
}
}  // namespace

TEST(Scenes, LoadTakesEffectAtEndOfFrameAndKeepsSurvivors) {
  Engine engine;
  addScenes(engine);
  Entity& keeper = engine.world().create("keeper");
  keeper.surviveLoads = true;
  engine.world().create("old");
  LogCapture logs;
  ASSERT_TRUE(engine.loadScene("First"));
  // The request alone leaves the old world in place.
  EXPECT_NE(engine.world().find("old"), nullptr);
  engine.frame(0.02f);
  EXPECT_EQ(engine.world().find("old"), nullptr);
  EXPECT_NE(engine.world().find("first"), nullptr);
  EXPECT_NE(engine.world().find("keeper"), nullptr);
  EXPECT_EQ(engine.sceneName(), "First");
  EXPECT_EQ(engine.sceneIndex(), 0);
  EXPECT_TRUE(logs.contains("scene: First"));
}

TEST(Scenes, LastRequestInAFrameWinsAndUnknownNamesFail) {
  Engine engine;
  addScenes(engine);
  LogCapture logs;
  EXPECT_FALSE(engine.loadScene("Nowhere"));
  EXPECT_FALSE(engine.loadScene(7));
  EXPECT_TRUE(logs.contains("no scene named \"Nowhere\""));
  engine.loadScene("First");
  // Index 1 is Second. It replaces the request for First made just before, so nothing from First
  // appears.
  engine.loadScene(1);
  engine.frame(0.02f);
  EXPECT_EQ(engine.sceneName(), "Second");
  EXPECT_EQ(engine.world().find("first"), nullptr);
}

TEST(Scenes, BackgroundLoadReportsProgressThenDone) {
  Engine engine;
  addScenes(engine);
  auto op = engine.loadSceneAsync("Second");
  // Starts below 0 so that a first reading of 0 passes.
  float last = -1;
  int frames = 0;
  while (!op->isDone() && frames < 10000) {
    const float p = op->progress();
    EXPECT_GE(p, last);
    // Progress stays at or below 0.9 until the load is done, then reads 1. The frame cap keeps a
    // stuck load from hanging the test.
    EXPECT_LE(p, 0.9f);
    last = p;
    engine.frame(0.02f);
    ++frames;
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine.sceneName(), "Second");
  EXPECT_NE(engine.world().find("second99"), nullptr);
}

TEST(Scenes, ASyncLoadOverriddenBySyncIsAbandoned) {
  Engine engine;
  addScenes(engine);
  auto op = engine.loadSceneAsync("Second");
  engine.loadScene("First");
  engine.frame(0.02f);
  // An abandoned load does not become done, so code that waits on isDone() alone would wait
  // forever.
  EXPECT_TRUE(op->abandoned());
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.sceneName(), "First");
}
