#pragma once
// "Level02" loaded into an engine with physics and the game's templates, once
// per test suite. Offline the match controller is the whole match: it puts
// the player's character in and parks the city's cars.
#include <gtest/gtest.h>

#include <memory>

#include "content/characters/personagens.h"
#include "content/game_content.h"
#include "content/scenes/scenes.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "game/match/game_controller_gameplay.h"

namespace content {

struct LoadedCity {
  engine::Engine engine;
  engine::PhysicsSystem physics;
  LoadedCity() {
    engine.addSystem(&physics);
    registerGameContent(engine);
    engine.loadScene("Level02");
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    if (engine::Entity* c = engine.world().find("GameControllerGamePlay"))
      if (auto* match = c->get<game::GameControllerGamePlay>(); match && match->localPlayer) {
        localPlayerStart = match->localPlayer->transform().position();
        if (match->resolucaoDinamica) resolutionCameraAtStart = match->resolucaoDinamica->cam.get();
      }
  }
  // Where the match put the player's character, and the camera dynamic resolution
  // rendered through then (tests walk it about and make characters of their own later).
  engine::Vec3 localPlayerStart;
  const engine::Camera* resolutionCameraAtStart = nullptr;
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
  // By name, active or not.
  engine::Entity* anyNamed(const std::string& name) {
    for (const auto& e : world().entities())
      if (e->name == name) return e.get();
    return nullptr;
  }
  // The character the match controller put in for this machine.
  engine::Entity* localPlayer() {
    engine::Entity* controller = world().find("GameControllerGamePlay");
    auto* match = controller ? controller->get<game::GameControllerGamePlay>() : nullptr;
    return match ? match->localPlayer.get() : nullptr;
  }
};

}  // namespace content
