#pragma once
// The legacy lobby: a two-panel login/lobby switcher and a controller that
// joins any open room (creating one when none is free) and, on the host,
// loads the configured scene for the whole room. Also a minimal
// connect-and-join component with an on-screen log.
#include <cstdint>
#include <string>

#include "engine/ui/ui.h"
#include "game/lobby/rede.h"

namespace game {

class CountdownTimer;

class Lobby : public engine::Component {
 public:
  engine::Ref<engine::Entity> painelLogin, painelLobby;
  engine::Ref<engine::Text> lobbyAguardar, lobbyTimeStart, playerStatusText;
  std::string playerName;
  engine::Ref<engine::InputField> playerInputField;
  engine::Ref<engine::Entity> lobbyBotaoCancelar;
  void onCreate() override;
  void start() override;
  void PainelLoginActive();
  void PainelLoobyActive();
  void textStatus(const std::string& texto);
};

class NetworkController : public engine::Component, public net::NetworkCallbacks {
 public:
  uint8_t playerRoomMax = 2;
  engine::Ref<Lobby> lobbyScript;
  std::string nomeCena;
  engine::Ref<engine::Entity> loadTela;
  bool battleRoyale = false, modoLivre = false;
  engine::Ref<engine::InputField> _roomName;
  engine::Ref<engine::Entity> botaoStart;

  void onEnable() override;
  void onDisable() override;
  void start() override;
  void OnCountDownTimeIsExpired() {}
  void BotaoLogin();
  void BotaoCancelar();
  void BotaoCriarSala();
  // The start button: on the host, loads `nomeCena` for the whole room.
  void StartGame();
  // A full room shows START, gets its "StartTime" (written only while absent) and is closed and hidden.
  void SalaCheia();

  void onConnected() override;
  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onJoinRandomFailed(net::ErrorCode code, const std::string& message) override;
  void onCreatedRoom() override;
  void onJoinedRoom() override;
  void onPlayerEnteredRoom(const net::Player& p) override;
  void onRoomPropertiesUpdate(const engine::ValueMap& changed) override;
  void onDisconnected(net::DisconnectCause cause, const std::string&) override;
  const engine::MethodTable* methods() const override;

 private:
  net::Client* cliente();
  engine::Ref<CountdownTimer> contagem_;
};

class NetworkControllerNovo : public engine::Component, public net::NetworkCallbacks {
 public:
  engine::Ref<engine::InputField> _roomName;
  std::string roomNameTxt;
  engine::Ref<engine::Entity> text;
  engine::Ref<engine::Text> textLog;
  std::string textLogTemp;
  void start() override;
  void update() override;
  void Conectar();
  void onConnected() override;
  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onJoinedRoom() override;
  void onJoinRandomFailed(net::ErrorCode code, const std::string& message) override;
  void onCreatedRoom() override;
  void onCreateRoomFailed(net::ErrorCode code, const std::string& message) override;
  void onDisconnected(net::DisconnectCause cause, const std::string&) override;
  const engine::MethodTable* methods() const override;

 private:
  void anotar(const std::string& linha);
};

}  // namespace game
