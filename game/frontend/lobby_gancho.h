#pragma once
// Where the menus meet the online lobby, which joins with the multiplayer
// service: the lobby fills these in when it lands; until then the menus work
// offline (nothing is connected, so nothing is disconnected).
#include <functional>

namespace game {

struct LobbyGancho {
  static inline std::function<bool()> conectado;    // is the multiplayer service connected?
  static inline std::function<void()> desconectar;  // ends the connection
  static void DesconectarSeConectado() {
    if (conectado && desconectar && conectado()) desconectar();
  }
};

}  // namespace game
