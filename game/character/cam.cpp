/*
 * Turns and tilts the camera from the input in lateUpdate, then sets it behind the target along
 * its new forward direction. The distance key is read last, so a new distance shows from the next
 * frame.
 */
#include "game/character/cam.h"

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"

namespace game {

void Cam::onCreate() {
  velocidadeHorizontal = 100;
  velocidadeVertical = 60;
  // The light bloom of this camera comes with the renderer's post effects.
}

void Cam::lateUpdate() {
  const float dt = time().dt();
  heading -= velocidadeHorizontal * (input().axis("Horizontal2") * dt);
  tilt = engine::clamp(tilt + input().axis("Vertical2") * dt * velocidadeVertical, kTiltMin, kTiltMax);
  engine::Transform& t = transform();
  // Must come before the position, which is worked out from forward().
  t.setRotation(engine::Quat::euler(tilt, heading, 0));
  if (engine::Entity* target = player.get())
    t.setPosition(target->transform().position() - t.forward() * camDist + engine::Vec3::up() * playerHeight);
  if (input().keyDown("c")) {
    // Successive presses give distances 7, 2.5 and 5; the height changes only for 2.5 and is
    // restored with 5.
    ++pos;
    if (pos == 1) {
      camDist = 7;
    } else if (pos == 2) {
      camDist = 2.5f;
      playerHeight = 1.9f;
    } else if (pos == 3) {
      pos = 0;
      camDist = 5;
      playerHeight = 1.3f;
    }
  }
}

}  // namespace game
