#pragma once
// The characters' animator controller: idle, walk, run and jump from the
// parameters "Speed" (stick deflection, 0..2) and "isGrounded", and a fall
// on the trigger "Die" that holds until the controller is given back.
#include <memory>

#include "game/character/animator.h"

namespace content {

inline constexpr float kVelocidadeAndar = 0.1f;  // "Speed" above this walks
inline constexpr float kVelocidadeCorrer = 0.6f;  // and above this runs

std::shared_ptr<const game::AnimatorController> controladorPersonagem();

}  // namespace content
