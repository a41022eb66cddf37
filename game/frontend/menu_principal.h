#pragma once
// The main menu: banking of match earnings, saving, level and money, the
// achievements check, and the menu manager's panels and buttons.
#include <string>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"
#include "game/frontend/servicos.h"

namespace game {

class MainMenu : public engine::Component {
 public:
  engine::Ref<engine::Text> txtDinheiro, txtXP, txtLevel;
  int cont = 0, currentelevel = 0;
  bool salvarAutomatico = true;
  engine::Ref<ServicosManager> _servicosManager;
  void onCreate() override;
  void start() override;
  void update() override;
  void AtualizarDinheiro();
  void AtualizarXp();
  void AtualizarLevel();
  void VerificarConquista();
  void BotaoAddDinheiro();
  void BotaoAddXP();
  const engine::MethodTable* methods() const override;

  // The achievement numbers earned at an XP total and a count of races won.
  static std::vector<int> ConquistasPara(int experiencia, int corridas);

 private:
  ServicosManager* servicos();
};

class MenuManager : public engine::Component {
 public:
  engine::Ref<engine::Entity> loginCanvas, canvasPrincipal, createRoomMenu, roomLintingsMenu, playerListingsMenu,
      selectPlayerCanvas, canvasEspera;
  // The lobby's entity: its component offering "Botao_TelaOnline" joins with the lobby.
  engine::Ref<engine::Entity> controleLobby;
  void start() override;
  void DesativarCanvas();
  void Botao_VoltarParaLogin();
  void Botao_ResetarCenaAtual();
  void Botao_AtualizarLista();
  void Botao_Home();
  void Botao_Configuracao();
  void Botao_Discord();
  void Botao_Facebook();
  void Botao_Instagram();
  void Botao_Evento();
  const engine::MethodTable* methods() const override;
};

}  // namespace game
