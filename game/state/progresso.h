#pragma once
// Small components around saved progress: loading it before the login screen,
// the tappable character models and the character shown in a menu.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"

namespace game {

// Loads saved progress when its scene starts, then switches the login screen on.
class CarregarDadosSalvos : public engine::Component {
 public:
  engine::Ref<engine::Component> telaLogin;  // disabled in the scene until progress is loaded
  void start() override;
  void Carregar();
};

class SelecionarModeloPlayer : public engine::Component {
 public:
  static inline int numModelo = 0;  // last index passed to the button operation; nothing reads it
  void Botao_SelecionarPlayer(int valor) { numModelo = valor; }
  const engine::MethodTable* methods() const override;
};

// A character model that a tap chooses: a press on its collider released over it.
class ValorGameObjeto : public engine::Component {
 public:
  int valor = 0;
  std::string cena = "Loading";
  engine::Ref<SelecionarModeloPlayer> controle;
  void start() override;
  void onPointerDown(const engine::PointerEvent&) override { pressionado_ = true; }
  void onPointerUp(const engine::PointerEvent&) override;

 private:
  bool pressionado_ = false;
};

// Shows the chosen character (a template per character index) at a marker.
class ModeloPlayerMenu : public engine::Component {
 public:
  std::vector<std::string> modelos;  // template names, one per character index
  engine::Ref<engine::Entity> posicao;
  engine::Ref<engine::Entity> temp;  // the instance shown
  void start() override;
};

}  // namespace game
