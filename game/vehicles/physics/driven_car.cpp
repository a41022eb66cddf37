/*
 * Stops at the first enabled input; if its entity has no VehicleControl the result is null,
 * without searching further.
 */
#include "game/vehicles/physics/driven_car.h"

#include "engine/core/world.h"
#include "game/vehicles/physics/vehicle_control_input.h"

namespace game {

VehicleControl* drivenCar(const engine::World& world) {
  for (VehicleControlInput* in : world.findObjectsOfType<VehicleControlInput>())
    if (in->enabled()) return in->entity().get<VehicleControl>();
  return nullptr;
}

}  // namespace game
