/*
 * Builds the table of layer names and installs it in the physics world, unless the world already
 * has the expected ones.
 */
#include "game/character/camadas.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"

namespace game::camadas {

engine::LayerTable tabela() {
  engine::LayerTable t;
  t.define(kTransparentFX, "TransparentFX");
  t.define(kIgnoreRaycast, "Ignore Raycast");
  t.define(kWater, "Water");
  t.define(kUI, "UI");
  t.define(kFloor, "Floor");
  t.define(kShootable, "Shootable");
  return t;
}

}  // namespace game::camadas

namespace game {

void CamadasDoJogo::onCreate() {
  engine::PhysicsSystem* physics = engine::PhysicsSystem::of(engine());
  if (!physics) return;
  const engine::LayerTable& now = physics->world().layers();
  // Two names stand for the whole table: if both have their numbers, the present table is kept
  // with whatever else it holds.
  if (now.layer("Floor") == camadas::kFloor && now.layer("Shootable") == camadas::kShootable) return;
  physics->world().setLayers(camadas::tabela());
}

}  // namespace game
