#pragma once
// The player list of the current room: one row per player, the occupancy, and
// the start of the room's match (start button or quick start, then the shared
// start countdown).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/lobby/rede.h"

namespace game {

class CreateRoomMenu;
class CountdownTimer;
class DropdownMenu;

class PlayerListing : public engine::Component {
 public:
  engine::Ref<engine::Text> _text;
  net::Player Player;
  void SetPlayerInfo(const net::Player& player);
};

class PlayerListingMenu : public engine::Component, public net::NetworkCallbacks {
 public:
  engine::Ref<engine::Entity> _content;
  std::function<PlayerListing&(engine::Entity& content)> _playerListing;  // the row template
  std::vector<engine::Ref<PlayerListing>> _listing;
  engine::Ref<CreateRoomMenu> _createRoomMenu;
  uint8_t playerRoomMax = 0;
  engine::Ref<engine::Text> textMinhaSala, textNomeMenu;
  engine::Ref<engine::Entity> botaoStart, botaoSair, botaoInicioRapido, botaoCreateRoom;
  engine::Ref<DropdownMenu> dropdownMenu;
  int qtdPlayers = 0;
  std::string nomeSala;
  engine::Ref<engine::Entity> canvasEspera, menuManager, loadTela;
  bool servidor = false;  // free roam: read from the room's name

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void GetCurrentRoomPlayers();
  void AddPlayerListing(const net::Player& player);
  // A full race room: quick start writes "StartTime", otherwise START is shown.
  void VerificarSalaCheia();
  void Botao_StartGame();
  void OnCountDownTimeIsExpired();
  void StartGame();
  void Botao_SairDaSala();
  bool inicioPedido() const { return inicioPedido_; }

  void onPlayerEnteredRoom(const net::Player& p) override;
  void onPlayerLeftRoom(const net::Player& p) override;
  void onRoomPropertiesUpdate(const engine::ValueMap& changed) override;
  void onMasterClientSwitched(int32_t host) override;
  void onLeftRoom() override;
  const engine::MethodTable* methods() const override;

 private:
  // Writes "StartTime" (only while absent), closes and hides the room; once.
  void PedirInicio();
  void desativarMenus();
  net::Client* cliente();
  bool inicioPedido_ = false;
  bool esperaMostrada_ = false;
  bool partidaIniciada_ = false;
  engine::Ref<CountdownTimer> contagem_;
};

}  // namespace game
