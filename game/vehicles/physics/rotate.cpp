/*
 * Adds torque in proportion to mass on each update; without a rigid body nothing happens.
 */
#include "game/vehicles/physics/rotate.h"

#include "engine/core/entity.h"
#include "engine/physics/rigidbody.h"

namespace game {

void rotate::update() {
  if (engine::Rigidbody* rb = get<engine::Rigidbody>()) rb->addTorque(transform().up() * (5000 * rb->mass));
}

}  // namespace game
