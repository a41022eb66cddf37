#pragma once
// The city's networked car, "CarroRede": the standard car ("CarroPadrao") with
// its network view (pose and rigid body sent by the owner, ownership asked of
// the owner), the seating side (AtivarCarroNetwork), the entry zone (a trigger
// box on the root), the chase camera "CameraCarro" that leaves the car once
// driven, the driving canvas with the on-screen pads, the driver's name label
// over the car and the explosion effect "ExplosaoCarro". Every parked and
// special car of the city is one.
namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace content {

inline constexpr const char* kCarroRede = "CarroRede";
inline constexpr const char* kExplosaoCarro = "ExplosaoCarro";

void registerCarroRede(engine::Engine& e);
void buildCarroRede(engine::Entity& root);
void buildExplosaoCarro(engine::Entity& root);

}  // namespace content
