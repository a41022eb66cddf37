/*
 * Prepares a world in which a character can be driven by input alone. The constructor registers
 * physics, lays the floor, then gives the player its components and points the movement at the
 * camera. A test sets axes and buttons on the engine, calls frames(), and reads the result from
 * the player's transform or from walk. Nothing moves between calls to frames().
 */
#pragma once
// A flat floor, the physics system and one walking character (capsule,
// animator, movement) with a camera, stepped through the engine's frame.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/math/scalar.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "game/character/animator.h"
#include "game/character/camadas.h"
#include "game/character/player_movement.h"

namespace game {

struct CharacterScene : ::testing::Test {
  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::World& world = engine.world();
  engine::Entity* camera = nullptr;
  engine::Entity* player = nullptr;
  PlayerMovement* walk = nullptr;

  CharacterScene() {
    engine.addSystem(&physics);
    engine::Entity& floor = world.create("Floor");
    floor.layer = camadas::kFloor;
    // The box is 1 thick and centred half a metre down, so its top lies at y 0, the ground height
    // the tests compare with.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.add<engine::BoxCollider>().size = {400, 1, 400};
    camera = &world.create("Camera");
    player = &world.create("Player");
    player->transform().setPosition({0, 0.01f, 0});
    auto& cc = player->add<engine::CharacterController>();
    cc.height = 1.8f;
    cc.radius = 0.35f;
    // Half the height of 1.8, which puts the capsule's foot at the player's origin; position().y
    // is then the height of the feet.
    cc.center = {0, 0.9f, 0};
    player->add<Animator>();
    walk = &player->add<PlayerMovement>();
    walk->cam = camera->ref();
  }
  // The engine must drop its pointer before physics, declared after it, is destroyed.
  ~CharacterScene() override { engine.removeSystem(&physics); }

  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  float heading() const { return player->transform().eulerAngles().y; }
};

}  // namespace game
