#pragma once
// "Level02" loaded into an engine with physics, once per test suite.
#include <gtest/gtest.h>

#include <memory>

#include "content/characters/personagens.h"
#include "content/scenes/scenes.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"

namespace content {

struct LoadedCity {
  engine::Engine engine;
  engine::PhysicsSystem physics;
  LoadedCity() {
    engine.addSystem(&physics);
    engine.scenes.add("Level02", buildLevel02);
    registerCharacters(engine);
    engine.loadScene("Level02");
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
  }
  ~LoadedCity() { engine.removeSystem(&physics); }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
};

struct CityScene : ::testing::Test {
  static void SetUpTestSuite() { city = std::make_unique<LoadedCity>(); }
  static void TearDownTestSuite() { city.reset(); }
  static inline std::unique_ptr<LoadedCity> city;
  engine::World& world() { return city->engine.world(); }
};

}  // namespace content
