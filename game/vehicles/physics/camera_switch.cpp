/*
 * Each key press hands the enabled state from one camera to the other, testing cam1 first; when
 * neither is enabled, a press changes nothing.
 */
#include "game/vehicles/physics/camera_switch.h"

#include "engine/core/input.h"

namespace game {

void CameraSwitch::start() {
  if (engine::Camera* c = cam2.get()) c->setEnabled(false);
}

void CameraSwitch::update() {
  if (!input().keyDown("c")) return;
  engine::Camera* a = cam1.get();
  engine::Camera* b = cam2.get();
  if (a && a->enabled()) {
    a->setEnabled(false);
    if (b) b->setEnabled(true);
  } else if (b && b->enabled()) {
    if (a) a->setEnabled(true);
    b->setEnabled(false);
  }
}

}  // namespace game
