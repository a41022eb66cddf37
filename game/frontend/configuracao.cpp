/*
 * Two separate components run the settings scene. The menu's buttons load other scenes, open the
 * contact link or delete progress. The quality component ties a drop-down to
 * VariaveisGlobais::qualidadeJogo, the shared value that really counts; MudarDropdown has to bind
 * a drop-down before MudarOpcao has any effect.
 */
#include "game/frontend/configuracao.h"

#include "engine/core/engine.h"
#include "game/frontend/ajustes.h"
#include "game/frontend/lobby_gancho.h"
#include "game/state/variaveis_globais.h"

namespace game {

void MenuConfiguracao::BotaoVoltar() {
  LobbyGancho::DesconectarSeConectado();
  engine().loadScene(nomeCena);
}

void MenuConfiguracao::Botao_Contato() { AbrirLinkAjuste(links::kFacebook); }
void MenuConfiguracao::BotaoRestaurarNuvem() { engine().loadScene("NuvemRestaurar"); }
void MenuConfiguracao::BotaoCadastroNuvem() { engine().loadScene("NuvemCadastro"); }
void MenuConfiguracao::BotaoDeletarDados() { VariaveisGlobais::DeletarDadosProgresso(); }

const engine::MethodTable* MenuConfiguracao::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<MenuConfiguracao>({
      {"BotaoVoltar", &MenuConfiguracao::BotaoVoltar},
      {"Botao_Contato", &MenuConfiguracao::Botao_Contato},
      {"BotaoRestaurarNuvem", &MenuConfiguracao::BotaoRestaurarNuvem},
      {"BotaoCadastroNuvem", &MenuConfiguracao::BotaoCadastroNuvem},
      {"BotaoDeletarDados", &MenuConfiguracao::BotaoDeletarDados},
  });
  return &t;
}

void QualidadeMenuConfig::MudarDropdown(engine::Entity* menu) {
  drop = menu ? menu->ref() : engine::Ref<engine::Entity>{};
  if (!menu) return;
  menu->setActive(true);
  engine::Dropdown* d = menu->get<engine::Dropdown>();
  dropdown = engine::refTo(d);
  // The shared quality is shown in the newly bound drop-down, so the menu opens on the current
  // choice.
  qualidade = VariaveisGlobais::qualidadeJogo;
  if (d) d->setValue(VariaveisGlobais::qualidadeJogo);
}

// `qualidade` is only a mirror, overwritten here on each update; a change of quality has to go
// into VariaveisGlobais.
void QualidadeMenuConfig::update() { qualidade = VariaveisGlobais::qualidadeJogo; }

void QualidadeMenuConfig::MudarOpcao() {
  const engine::Dropdown* d = dropdown.get();
  if (!d) return;
  const int opcao = d->value();
  // Only options 0 to 4 are stored: option 3 becomes the quality, while 5 or -1 leaves the old
  // one.
  if (opcao >= 0 && opcao <= 4) VariaveisGlobais::qualidadeJogo = opcao;
}

const engine::MethodTable* QualidadeMenuConfig::methods() const {
  static const engine::MethodTable t =
      engine::MethodTable::of<QualidadeMenuConfig>({{"MudarOpcao", &QualidadeMenuConfig::MudarOpcao}});
  return &t;
}

}  // namespace game
