/*
 * Turns held keys and axes into movement and rotation scaled by frame time. start must run before
 * update, because it saves the normal speed that update restores while the fast mode is off.
 */
#include "game/character/mover_camera.h"

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/time.h"

namespace game {

void MoverCamera::start() { velocidaInicial = velocidade; }

void MoverCamera::update() {
  const engine::Input& in = input();
  const float dt = time().dt();
  engine::Transform& t = transform();
  velocidade = veloMax ? velocidadeMax : velocidaInicial;
  if (in.keyDown("m")) veloMax = !veloMax;
  const float v = in.axis("Vertical"), h = in.axis("Horizontal");
  // Only the axis's sign counts: 0.2 and 1 both move at full speed, 0.1 units in a 0.02 s frame at
  // speed 5.
  if (v != 0) t.translate(t.forward() * ((v > 0 ? 1.0f : -1.0f) * velocidade * dt), true);
  if (h != 0) t.translate(t.right() * ((h > 0 ? 1.0f : -1.0f) * velocidade * dt), true);
  const float turn = veloGiro * dt;
  // Opposite keys held together cancel to zero.
  const float pitch = (in.key("i") ? turn : 0.0f) - (in.key("k") ? turn : 0.0f);
  const float yaw = (in.key("l") ? turn : 0.0f) - (in.key("j") ? turn : 0.0f);
  if (pitch != 0 || yaw != 0) t.setEulerAngles(t.eulerAngles() + engine::Vec3{pitch, yaw, 0});
  if (in.key("[1]")) t.translate(engine::Vec3::up() * (velocidade * dt), true);
  if (in.key("[2]")) t.translate(engine::Vec3::up() * (-velocidade * dt), true);
}

}  // namespace game
