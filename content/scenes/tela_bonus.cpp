// The race reward screen: money and XP for taking part, banked by the main menu.
#include "content/scenes/menu_widgets.h"
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "game/frontend/efeitos_ui.h"
#include "game/frontend/traducoes.h"

namespace content {

using namespace engine;

// Lays out the reward panel and gives its four blank texts to MenuBonusTraducao, which also
// answers the exit button. This function sets only positions and colours; no amounts are computed
// or stored here, so the sums shown have to come from that component.
void buildTelaBonus(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  Entity& p = panel(c, "Painel", {0.5f, 0.5f}, {900, 560});
  Text& titulo = text(p, "Titulo", "", {0.5f, 0.87f}, {860, 70}, 42);
  titulo.color = palette::destaque;
  Text& ajuda = text(p, "Ajuda", "", {0.5f, 0.68f}, {820, 100}, 28);
  Text& valor = text(p, "Valor", "", {0.5f, 0.46f}, {820, 80}, 52);
  valor.bold = true;
  valor.color = Color::rgb(90, 230, 120);
  Text& valorXp = text(p, "ValorXP", "", {0.5f, 0.31f}, {820, 70}, 44);
  // The colours are given by name, and the component sits on the XP text's own entity, so the
  // money text above keeps its fixed green.
  valorXp.entity().add<game::MudarCorTexto>().colorNome = {"yellow", "orange", "cyan"};
  Button& sair = button(p, "BotaoSair", "OK", {0.5f, 0.0f}, {300, 90}, {0, 70}, palette::botaoVerde);
  auto& tr = w.create("MenuBonusTraducao").add<game::MenuBonusTraducao>();
  tr.txtTitulo = refTo(&titulo);
  tr.txtAjuda = refTo(&ajuda);
  tr.txtValor = refTo(&valor);
  tr.txtValorXP = refTo(&valorXp);
  sair.onClick.bind(tr, "BotaoSair");
  music(w, c);
}

}  // namespace content
