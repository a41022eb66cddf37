#pragma once
// The texts of the menus, the reward screen and the match's pause panel in the
// player's language (Portuguese, Spanish, otherwise English), written when
// each screen starts.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace game {

class QualidadeMenuConfig;

class MainMenuTraducao : public engine::Component {
 public:
  engine::Ref<engine::Text> txtDica;
  std::vector<std::string> dicas;
  std::string dicaTemp;
  engine::Ref<engine::Text> botaoOnline, botaoCriarSala, botaoLeaderboard, botaoFreeXP;
  engine::Ref<engine::Text> botaoOnlineFake, botaoCriarSalaFake, botaoLeaderboardFake, botaoFreeXPFake;
  engine::Ref<engine::Text> janelaTitulo, janelaDiscricao;
  engine::Ref<engine::Text> txtSalaDisponivel, txtBotaoAtualizarLista, txtTitulo, txtNomePartida, txtDescricaoPartida,
      txtJogadoresSala, txtBtnInicioRapido, txtBtnStart, txtDetalhes, txtDetalhesNome, txtDetalhesModoJogo,
      txtDetalhesNumJogaroes, txtBtnCriar;
  engine::Ref<engine::Dropdown> dropdownTipoJogo;
  engine::Ref<engine::Text> txtMensagemEspera, txtTelaLoading, txtTituloEscolhaPista;
  engine::Ref<engine::RawImage> imagemLooby;
  std::shared_ptr<const engine::Texture> novaImagemLobby;
  void onCreate() override;
  void start() override;
  void TraduzirTelaCorrida();
  const engine::MethodTable* methods() const override;
};

class MenuConfiguracaoTraducao : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTitulo, txtAjuda, txtQualidade;
  engine::Ref<engine::Entity> dropdownBR, dropdownES, dropdownEN;
  engine::Ref<QualidadeMenuConfig> qualidadeMenuConfig;
  engine::Ref<engine::Text> txtRelatar, txtBotaoContato;
  void start() override;
};

// The reward screen after a race: pays a random amount of money and XP.
class MenuBonusTraducao : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTitulo, txtAjuda, txtValor, txtValorXP;
  int valor = 0;
  int xp = 0;
  std::string xptemp;
  void start() override;
  void BotaoSair();
  const engine::MethodTable* methods() const override;
};

class GameplayTraducao : public engine::Component {
 public:
  engine::Ref<engine::Text> txtDica, btnQuit, btnResumi;
  void start() override;
};

}  // namespace game
