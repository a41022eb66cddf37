#pragma once
// A propeller or rotor: spins its entity about its own z axis.
#include "engine/core/component.h"

namespace game {

class HeliceGirar : public engine::Component {
 public:
  float velocidade = 5;  // degrees per second

  void update() override;
};

}  // namespace game
