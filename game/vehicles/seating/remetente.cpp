/*
 * Compares a remote call's sender with the player now controlling the view.
 */
#include "game/vehicles/seating/remetente.h"

#include "engine/core/engine.h"
#include "net/binding/network_service.h"

namespace game {

int32_t controladorDa(const net::NetworkView& view) {
  const net::NetworkService* s = net::NetworkService::of(view.engine());
  if (!s || !s->client().inRoom() || !view.networked()) return 0;
  const int32_t dono = view.owner();
  return dono == net::kRoomOwner ? s->client().hostNumber() : dono;
}

bool enviadoPeloDono(const net::NetworkView& view, const engine::CallInfo& info) {
  const net::NetworkService* s = net::NetworkService::of(view.engine());
  // Must come before the comparison: controladorDa gives 0 in these cases, which is no sender to
  // compare with.
  if (!s || !s->client().inRoom() || !view.networked()) return true;
  return info.sender == controladorDa(view);
}

}  // namespace game
