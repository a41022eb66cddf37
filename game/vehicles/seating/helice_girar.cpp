/*
 * Turns the entity in step with frame time: at velocidade 5, a frame of 0.02 s adds 0.1 degrees.
 */
#include "game/vehicles/seating/helice_girar.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/math/quat.h"

namespace game {

void HeliceGirar::update() {
  transform().setLocalRotation(transform().localRotation() *
                               engine::Quat::angleAxis(velocidade * time().deltaTime, engine::Vec3::forward()));
}

}  // namespace game
