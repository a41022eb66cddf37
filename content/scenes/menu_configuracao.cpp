// The settings menu: graphics quality, progress deletion, cloud screens and
// the contact link.
#include "content/scenes/menu_widgets.h"
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "game/frontend/configuracao.h"
#include "game/frontend/traducoes.h"

namespace content {

using namespace engine;

// Builds a help panel on the left, the options on the right and the contact and back buttons
// below. One entity carries all three controllers: MenuConfiguracao answers the buttons,
// QualidadeMenuConfig the drop-downs, and MenuConfiguracaoTraducao receives the texts and the
// three language variants. The translation also gets a reference to the quality component, so that
// one has to be added first.
void buildMenuConfiguracao(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  Text& titulo = text(c, "Titulo", "", {0.5f, 0.93f}, {1000, 70}, 42);
  titulo.color = palette::destaque;
  Entity& ajudaPainel = panel(c, "Ajuda", {0.0f, 0.5f}, {700, 470}, {380, 20});
  Text& ajuda = text(ajudaPainel, "Texto", "", {0.5f, 0.5f}, {660, 440}, 21);
  ajuda.alignment = TextAnchor::UpperLeft;

  Entity& lado = panel(c, "Opcoes", {1.0f, 0.5f}, {480, 470}, {-270, 20});
  Text& qualidadeRotulo = text(lado, "Qualidade", "", {0.5f, 0.9f}, {440, 50}, 30);
  // One quality drop-down per language (captions are scene content); the language's one is shown.
  Dropdown& br = dropdown(lado, "DropdownBR", {"BAIXA", "MÉDIA", "ALTA", "MUITO ALTA", "ULTRA"}, {0.5f, 0.72f}, {400, 70});
  // Options are identified by position, so the three lists must keep the same order and length:
  // index 2 is ALTA, ALTO and HIGH. They overlap exactly, which works because one is shown at a
  // time.
  Dropdown& es = dropdown(lado, "DropdownES", {"BAJO", "MEDIO", "ALTO", "MUY ALTO", "ULTRA"}, {0.5f, 0.72f}, {400, 70});
  Dropdown& en = dropdown(lado, "DropdownEN", {"LOW", "MEDIUM", "HIGH", "VERY HIGH", "ULTRA"}, {0.5f, 0.72f}, {400, 70});
  // All three start hidden, so no language shows before the translation has picked its own.
  for (Dropdown* d : {&br, &es, &en}) d->entity().setActive(false);
  Button& deletar = button(lado, "BotaoDeletarDados", "APAGAR PROGRESSO", {0.5f, 0.5f}, {400, 80}, {0, -10},
                           Color::rgb(200, 50, 50));
  // The cloud buttons split the width of 400 used above: 190 wide at -105 and 105, they cover -200
  // to -10 and 10 to 200.
  Button& cadastro = button(lado, "BotaoCadastroNuvem", "NUVEM +", {0.5f, 0.25f}, {190, 70}, {-105, 0});
  Button& restaurar = button(lado, "BotaoRestaurarNuvem", "NUVEM <", {0.5f, 0.25f}, {190, 70}, {105, 0});

  Text& relatar = text(c, "Relatar", "", {0.5f, 0.0f}, {500, 40}, 24, {140, 60});
  Button& contato = button(c, "BotaoContato", "", {1.0f, 0.0f}, {220, 80}, {-130, 60});
  Button& voltar = button(c, "BotaoVoltar", "<", {0.0f, 0.0f}, {140, 80}, {90, 60}, palette::botaoVerde);

  Entity& controle = w.create("MenuConfiguracao");
  auto& menu = controle.add<game::MenuConfiguracao>();
  auto& qualidade = controle.add<game::QualidadeMenuConfig>();
  for (Dropdown* d : {&br, &es, &en})
    d->onValueChanged.add([q = refTo(&qualidade)](int) {
      // The reference is resolved on each change and a component that is gone is skipped. The new
      // index is not passed on, so MudarOpcao has to find the selection itself.
      if (game::QualidadeMenuConfig* x = q.get()) x->MudarOpcao();
    });
  voltar.onClick.bind(menu, "BotaoVoltar");
  contato.onClick.bind(menu, "Botao_Contato");
  deletar.onClick.bind(menu, "BotaoDeletarDados");
  cadastro.onClick.bind(menu, "BotaoCadastroNuvem");
  restaurar.onClick.bind(menu, "BotaoRestaurarNuvem");

  auto& tr = controle.add<game::MenuConfiguracaoTraducao>();
  tr.txtTitulo = refTo(&titulo);
  tr.txtAjuda = refTo(&ajuda);
  tr.txtQualidade = refTo(&qualidadeRotulo);
  // Passed as entities, since a variant is shown or hidden as a whole, caption and list together.
  tr.dropdownBR = br.entity().ref();
  tr.dropdownES = es.entity().ref();
  tr.dropdownEN = en.entity().ref();
  tr.qualidadeMenuConfig = refTo(&qualidade);
  tr.txtRelatar = refTo(&relatar);
  tr.txtBotaoContato = refTo(contato.entity().child("Text")->get<Text>());
  music(w, c);
}

}  // namespace content
