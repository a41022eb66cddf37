#pragma once
// The car driven on this machine: the VehicleControl beside the first enabled driver
// input (VehicleControlInput) of the scene, or null when nobody drives here.
namespace engine {
class World;
}

namespace game {

class VehicleControl;

VehicleControl* drivenCar(const engine::World& world);

}  // namespace game
