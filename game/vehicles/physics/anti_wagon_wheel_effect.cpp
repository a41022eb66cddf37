/*
 * Chooses the material every frame from the signed rpm, so a wheel at -1500 keeps normalMat.
 */
#include "game/vehicles/physics/anti_wagon_wheel_effect.h"

#include "engine/render/mesh_renderer.h"

namespace game {

void AntiWagonWheelEffect::update() {
  const engine::WheelCollider* w = inspectedWheel.get();
  engine::MeshRenderer* r = get<engine::MeshRenderer>();
  if (!w || !r) return;
  r->setSharedMaterial(w->rpm() >= minRPM ? fastMat : normalMat);
}

}  // namespace game
