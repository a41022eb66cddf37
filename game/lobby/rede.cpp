/*
 * Fills in the two LobbyGancho callbacks, which look up the engine and its client on every call
 * and so keep no pointer that could go stale.
 */
#include "game/lobby/rede.h"

#include "game/frontend/lobby_gancho.h"

namespace game {

namespace {
net::Client* clienteAtual() {
  engine::Engine* e = engine::Engine::instance();
  net::NetworkService* s = e ? net::NetworkService::of(*e) : nullptr;
  return s ? &s->client() : nullptr;
}
}  // namespace

void LigarGanchoLobby() {
  LobbyGancho::conectado = [] {
    const net::Client* c = clienteAtual();
    // A connection still being made counts as connected.
    return c && (c->isConnected() || c->isConnecting());
  };
  LobbyGancho::desconectar = [] {
    if (net::Client* c = clienteAtual()) c->disconnect();
  };
}

}  // namespace game
