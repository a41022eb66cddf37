#pragma once
// The room list: one row per room the lobby lists; a tap joins the room and,
// for a race room, reads its circuit back out of the name.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/lobby/rede.h"

namespace game {

class RoomCanvases;
class RoomListingMenu;

class RoomListing : public engine::Component {
 public:
  engine::Ref<engine::Text> _text, txtQtdPlayer;
  net::RoomListEntry RoomInfo;
  std::string txtModoJogo = "FREE MODE";
  std::string id;
  engine::Ref<RoomListingMenu> menu;  // the list the row belongs to
  void SetRoomInfo(const net::RoomListEntry& info);
  void OnClick_Button();
  void LerTexto();
  void BuscarTraducaoLoobyCorrida();
  void BuscarIDCorrida(const std::string& nome);
  const engine::MethodTable* methods() const override;
};

class RoomListingMenu : public engine::Component, public net::NetworkCallbacks {
 public:
  engine::Ref<engine::Entity> _content;
  // The row template: builds one row's entity under the content and gives its RoomListing.
  std::function<RoomListing&(engine::Entity& content)> _roomListing;
  std::vector<engine::Ref<RoomListing>> _listing;
  engine::Ref<RoomCanvases> _roomsCanvases;
  engine::Ref<engine::Entity> roomLintingsMenu;
  bool entradaPendente = false;  // a join was asked for and has not been answered

  void onRoomListUpdate(const std::vector<net::RoomListEntry>& rooms) override;
  void onJoinedRoom() override;
  void onJoinRoomFailed(net::ErrorCode code, const std::string& message) override;
  void onLeftRoom() override { entradaPendente = false; }
  void onDisconnected(net::DisconnectCause, const std::string&) override { entradaPendente = false; }
  void FirtsInitialize(RoomCanvases& canvases);
  // Joins a room by name unless a join is already pending; true when asked.
  bool Entrar(const std::string& nome);
};

}  // namespace game
