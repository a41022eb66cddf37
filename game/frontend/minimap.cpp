/*
 * Late updates copy the target's x and z; with no target the camera stays where it is.
 */
#include "game/frontend/minimap.h"

namespace game {

void Minimap::lateUpdate() {
  if (!player) return;
  const engine::Vec3 alvo = player->transform().position();
  newPosition = {alvo.x, transform().position().y, alvo.z};
  transform().setPosition(newPosition);
}

void Minimap::RecebePlayer(engine::Entity& obj) { player = obj.ref(); }

}  // namespace game
