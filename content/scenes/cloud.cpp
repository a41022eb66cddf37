// The cloud-save screens ("Nuvem", "NuvemCadastro", "NuvemRestaurar"): progress
// lives on the device in this version, and these screens say so.
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "game/frontend/telas_iniciais.h"

namespace content {

using namespace engine;

namespace {
void cloudScreen(World& w, const std::string& title) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  Entity& p = panel(c, "Painel", {0.5f, 0.5f}, {900, 460});
  Text& t = text(p, "Titulo", title, {0.5f, 0.85f}, {860, 70}, 40);
  t.color = palette::destaque;
  Text& msg = text(p, "Mensagem", "", {0.5f, 0.5f}, {840, 200}, 30);
  Button& voltar = button(p, "BotaoVoltar", "OK", {0.5f, 0.0f}, {300, 90}, {0, 70}, palette::botaoVerde);
  auto& tela = w.create("TelaNuvem").add<game::TelaNuvem>();
  tela.mensagem = refTo(&msg);
  voltar.onClick.bind(tela, "Voltar");
}
}  // namespace

void buildNuvem(World& w) { cloudScreen(w, "<b>NUVEM</b>"); }
void buildNuvemCadastro(World& w) { cloudScreen(w, "<b>NUVEM</b>"); }
void buildNuvemRestaurar(World& w) { cloudScreen(w, "<b>NUVEM</b>"); }

}  // namespace content
