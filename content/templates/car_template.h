#pragma once
// The game's standard car, "CarroPadrao": a low-poly body on four physics wheels with
// VehicleControl (rear-wheel drive, six automatic gears), its driver input (disabled:
// whoever takes the car enables it), sounds, brake lights, exhaust and boost flames and
// collision sparks ("FaiscasCarro"). The city and the test track reuse it.
namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace content {

inline constexpr const char* kCarroPadrao = "CarroPadrao";
inline constexpr const char* kFaiscasCarro = "FaiscasCarro";

void registerCarTemplates(engine::Engine& e);
// Builds the car under `root` (what the template does).
void buildCarroPadrao(engine::Entity& root);
// Builds the spark effect under `root`.
void buildFaiscasCarro(engine::Entity& root);

}  // namespace content
