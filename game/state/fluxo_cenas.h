#pragma once
// Scene flow: the loading screen and three small utilities that act once when
// their scene starts.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace game {

// Loads a scene in the background, showing its progress as a bar and a percentage.
class LevelLoad : public engine::Component {
 public:
  int numeroDaCena = 4;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> texto;
  void start() override { LoadLevel(numeroDaCena); }
  void LoadLevel(int cena);
  engine::Routine LoadAsynchronously(int cena);
  // The bar value and the label for an engine progress p (0..0.9 while loading).
  static float Fracao(float p);
  static std::string Rotulo(float fracao);
  const engine::MethodTable* methods() const override;
};

// Goes straight on to another scene.
class ProximaCena : public engine::Component {
 public:
  std::string nomeCena;
  void start() override;
};

// Hides the active entity of a name.
class DesativarObjetoStart : public engine::Component {
 public:
  std::string nomeObjeto;
  engine::Ref<engine::Entity> gameobjeto;
  void start() override;
};

// Removes its own entity 1.5 seconds after its scene starts.
class DestruirObjetoStart : public engine::Component {
 public:
  void start() override { world().destroy(entity(), 1.5f); }
};

}  // namespace game
