#pragma once
// The game's collision layers, by number, and their names in the physics
// world. Ground is "Floor"; what shots can hit is "Shootable"; rays that look
// for "anything" leave out "Ignore Raycast".
#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/layers.h"

namespace game::camadas {

inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
inline constexpr int kFloor = 8;
inline constexpr int kShootable = 9;

// Every layer but "Ignore Raycast": what a ray looks at unless told otherwise.
inline constexpr uint32_t kRaycastPadrao = ~(1u << kIgnoreRaycast);

// The names above on a fresh table (every pair collides).
engine::LayerTable tabela();

}  // namespace game::camadas

namespace game {

// Names the game's layers in the engine's physics world when its scene starts.
class CamadasDoJogo : public engine::Component {
 public:
  void onCreate() override;
};

}  // namespace game
