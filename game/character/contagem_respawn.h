#pragma once
// The countdown the dead owner sees: "Reaparecer em 11 segundos." down to 0,
// then the canvas removes itself.
#include <string>

#include "engine/core/component.h"
#include "engine/core/language.h"
#include "engine/ui/ui.h"

namespace game {

class RespawnCountDown : public engine::Component {
 public:
  float countdown = 11.0f;
  double startTime = 0;
  engine::Ref<engine::Text> respawnText;

  void start() override;
  void update() override;
  // The line shown for `restante` seconds left, in the player's language.
  static std::string texto(engine::Language lingua, float restante);
};

// Network time while connected, else the frame clock.
double tempoDeRede(engine::Engine& e);

}  // namespace game
