#pragma once
// A free-flying camera for the keyboard: "Vertical" / "Horizontal" move it
// along its own axes, I/K pitch, J/L turn, keypad 1/2 rise and sink; M
// toggles a fast mode that applies from the next frame.
#include "engine/core/component.h"

namespace game {

class MoverCamera : public engine::Component {
 public:
  float velocidade = 5;
  float velocidaInicial = 0;
  float veloGiro = 5;
  bool veloMax = false;
  float velocidadeMax = 150;

  void start() override;
  void update() override;
};

}  // namespace game
