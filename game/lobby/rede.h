#pragma once
// The lobby's way to the room service of its engine (none when the game runs offline).
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "net/binding/network_service.h"

namespace game {

inline net::NetworkService* servicoDe(const engine::Component& c) { return net::NetworkService::of(c.engine()); }
inline net::Client* clienteDe(const engine::Component& c) {
  net::NetworkService* s = servicoDe(c);
  return s ? &s->client() : nullptr;
}

// Lets the menus ask whether the lobby is connected, and end the connection.
void LigarGanchoLobby();

}  // namespace game
