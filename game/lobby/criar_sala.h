#pragma once
// Connection and room creation in the main menu: the room-creation panel
// (which also connects and starts a room's match), the panel switcher, the
// lobby log and the lobby's panel set.
#include <cstdint>
#include <string>

#include "engine/ui/ui.h"
#include "game/lobby/rede.h"

namespace game {

class BonecoNetView;
class DropdownMenu;
class RoomCanvases;

// Switches the lobby panels; holds the nickname.
class LoginCanvasMenu : public engine::Component {
 public:
  engine::Ref<engine::Entity> CanvasPrincipal, createOrJoinRoomCanvas, createRoomMenu, roomLintingsMenu,
      CurrentRoomCanvas;
  std::string Nickname;
  engine::Ref<engine::Entity> botaoCreateRoom;
  void onCreate() override;
  void desativarCanvas();
  void DesativarTodasCanvas();
  void ProximaTela();
  void Botao_TelaOnline();
  void Botao_TelaCriarSala();
  const engine::MethodTable* methods() const override;
};

// The lobby log and the profile name.
class LoobyInformacoes : public engine::Component {
 public:
  engine::Ref<LoginCanvasMenu> loginCanvasMenu;
  std::string nomePlayer;
  engine::Ref<engine::Text> nomePlayerUI;
  engine::Ref<engine::Entity> text;
  engine::Ref<engine::Text> textLog;
  std::string textLogTemp;
  void start() override;
  void MostrarNomeJogadoPerfil();
  void AtualizarLog(const std::string& info);
};

// The room-creation panel; it also connects, and starts the room's match on the host.
class CreateRoomMenu : public engine::Component, public net::NetworkCallbacks {
 public:
  bool servidor = false;  // free roam (true) or race (false), from the toggle
  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Entity> conteudo;
  engine::Ref<LoginCanvasMenu> nomeJogador;
  std::string nomePlayer;
  engine::Ref<engine::Text> textInfo;  // short notices (a refused start)
  engine::Ref<engine::Entity> MenuManager;
  engine::Ref<LoobyInformacoes> loobyInformacoesScript;
  engine::Ref<engine::Entity> canvasEspera, botaoCanvasPrincipal, canvasMainMenu, racingManager, modoCombat;
  engine::Ref<engine::InputField> _roomName;
  engine::Ref<RoomCanvases> _roomsCanvases;
  uint8_t playerRoomMax = 2;
  engine::Ref<DropdownMenu> dropdownMenu;
  int qtdPlayers = 0;
  engine::Ref<engine::Entity> rawImage, camera;
  std::string nomeCena;  // non-empty: the room is a race room
  engine::Ref<engine::Entity> loadTela, conteudoCorrida;
  engine::Ref<engine::RawImage> imagemPlayer;
  std::string nomeRoom = "[COMBAT]";
  engine::Ref<BonecoNetView> _bonecoNetView;
  engine::Ref<engine::Component> _carregarImagemURL;  // the lobby's remote picture, enabled once connected

  void start() override;
  void update() override;
  void QtsJogadoresDaRoom();
  void Botao_CrearPartidaLivre();
  void OnClick_CreateRoom();
  void Botao_CriarCorrida();
  void InstanciarCircuitos();
  void StartGame();
  void FirtsInitialize(RoomCanvases& canvases);
  // Whether the current room is a race room (the race marker, or the room name's race tag).
  bool SalaDeCorrida() const;
  // Refuses a race start whose room names no existing circuit: a notice and a log line.
  void RecusarCircuito(const std::string& sala);

  void onConnected() override;
  void onConnectedToMaster() override;
  void onCreatedRoom() override;
  void onCreateRoomFailed(net::ErrorCode code, const std::string& message) override;
  void onDisconnected(net::DisconnectCause cause, const std::string&) override;
  const engine::MethodTable* methods() const override;

 private:
  void registrar(const std::string& linha);
  net::RoomOptions opcoes() const;
  net::Client* cliente();
};

// The lobby's panel set: the create-or-join panel and the current-room panel.
class RoomCanvases : public engine::Component {
 public:
  engine::Ref<engine::Entity> _createOrJoinRoomCanvas, _currentRoomCanvas;
  void onCreate() override { FirtsInitialize(); }
  void FirtsInitialize();
  void MostrarSalaAtual(bool ativo);
};

}  // namespace game
