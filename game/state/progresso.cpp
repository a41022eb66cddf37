/*
 * Connects the static record in VariaveisGlobais to the scenes. Loading fills it, a tap on a model
 * writes the chosen index into it and changes scene, and the menu later reads that index to pick
 * its template. The index passes between scenes only through that record.
 */
#include "game/state/progresso.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/state/variaveis_globais.h"

namespace game {

void CarregarDadosSalvos::start() {
  Carregar();
  // Must follow Carregar(), so that the login screen first runs with the loaded values.
  if (engine::Component* tela = telaLogin.get()) tela->setEnabled(true);
}

void CarregarDadosSalvos::Carregar() { VariaveisGlobais::CarregarDados(); }

const engine::MethodTable* SelecionarModeloPlayer::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<SelecionarModeloPlayer>(
      {{"Botao_SelecionarPlayer", &SelecionarModeloPlayer::Botao_SelecionarPlayer}});
  return &t;
}

void ValorGameObjeto::start() { controle = engine::refTo(world().findObjectOfType<SelecionarModeloPlayer>()); }

void ValorGameObjeto::onPointerUp(const engine::PointerEvent&) {
  // A release counts only after a press on this same object.
  if (!pressionado_) return;
  pressionado_ = false;
  VariaveisGlobais::playerSelecionado = valor;
  engine::log("numModelo = " + std::to_string(valor));
  VariaveisGlobais::IrParaCena(cena);
}

void ModeloPlayerMenu::start() {
  if (modelos.empty()) {
    engine::log("ModeloPlayerMenu: no character models in the scene");
    return;
  }
  int indice = VariaveisGlobais::playerSelecionado;
  // The index comes from scene values that nobody checks against this list, so it is bounded
  // before use.
  if (indice < 0 || indice >= static_cast<int>(modelos.size())) {
    engine::log("ModeloPlayerMenu: character " + std::to_string(indice) + " has no model; showing character 0");
    indice = 0;
  }
  engine::Entity* marca = posicao.get();
  const engine::Vec3 pos = marca ? marca->transform().position() : transform().position();
  const engine::Quat rot = marca ? marca->transform().rotation() : transform().rotation();
  engine::Entity* e = engine().instantiate(modelos[static_cast<size_t>(indice)], pos, rot);
  if (!e) return;
  e->transform().setParent(&entity(), true);
  temp = e->ref();
}

}  // namespace game
