// The rating prompt: asks the player to rate the game on its store page.
#include "content/scenes/menu_widgets.h"
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "game/frontend/servicos.h"

namespace content {

using namespace engine;

// Builds a panel with a title, a description and two buttons, then gives the two blank texts to
// AvaliarApp and binds the buttons to it. OK leads to Botao_AvaliarApp and X to
// Botao_FecharAvaliarApp. No camera, light or music player is created here, unlike in the menu
// scenes.
void buildTelaAvaliacao(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  Entity& p = panel(c, "Painel", {0.5f, 0.5f}, {900, 520});
  Text& titulo = text(p, "Titulo", "", {0.5f, 0.85f}, {860, 70}, 42);
  titulo.color = palette::destaque;
  Text& descricao = text(p, "Descricao", "", {0.5f, 0.55f}, {820, 150}, 30);
  Button& avaliar = button(p, "BotaoAvaliar", "OK", {0.5f, 0.0f}, {360, 90}, {-200, 70}, palette::botaoVerde);
  Button& fechar = button(p, "BotaoFechar", "X", {0.5f, 0.0f}, {200, 90}, {220, 70});
  auto& tela = w.create("AvaliarApp").add<game::AvaliarApp>();
  tela.titulo = refTo(&titulo);
  tela.descricao = refTo(&descricao);
  avaliar.onClick.bind(tela, "Botao_AvaliarApp");
  fechar.onClick.bind(tela, "Botao_FecharAvaliarApp");
}

}  // namespace content
