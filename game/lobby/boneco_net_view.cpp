/*
 * Starts a race on the machines of a room through one networked call. AtivarRacing() sends it, and
 * AtivarRacingRPC() runs on each receiver, which decides for itself: it must be in a room, the
 * sender must be the host, and the room name must give a circuit. Only then does it show the
 * scenery and have the room menu create the circuits.
 */
#include "game/lobby/boneco_net_view.h"

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "game/lobby/criar_sala.h"
#include "game/lobby/nomes_sala.h"
#include "game/lobby/rede.h"
#include "game/lobby/ui_lobby.h"

namespace game {

void BonecoNetView::start() {
  // A view assigned beforehand is kept; otherwise the one on this same entity is used.
  if (!netView)
    if (auto* v = get<net::NetworkView>()) netView = engine::refTo(v);
}

void BonecoNetView::AtivarRacing() {
  if (net::NetworkView* v = netView.get()) v->rpc("AtivarRacingRPC", net::RpcTarget::All);
}

void BonecoNetView::AtivarRacingRPC(engine::CallInfo info) {
  net::NetworkService* s = servicoDe(*this);
  if (!s || !s->client().inRoom()) return;
  net::Client& c = s->client();
  // Checked on the receiving side, because the call can arrive from a player other than the host.
  if (info.sender != c.hostNumber()) {
    engine::log("AtivarRacingRPC recusado: o jogador " + std::to_string(info.sender) + " não é o dono da sala");
    return;
  }
  // Compares with the last room started, not with a list: a repeat for the same room stops here,
  // while a different room name passes.
  if (salaAtivada_ == c.roomName()) return;  // a race starts once per room
  if (!CircuitoDaSala(c.roomName())) {
    if (CreateRoomMenu* m = _createRoomMenu.get()) m->RecusarCircuito(c.roomName());
    else engine::log("Corrida recusada: a sala \"" + c.roomName() + "\" não indica um circuito existente");
    return;
  }
  // Set only after the circuit check, so a refused room is not marked and a later call for it is
  // examined again.
  salaAtivada_ = c.roomName();
  mostrarSe(cenario, true);
  if (CreateRoomMenu* m = _createRoomMenu.get()) m->InstanciarCircuitos();
}

const engine::MethodTable* BonecoNetView::methods() const {
  static const engine::MethodTable t =
      engine::MethodTable::of<BonecoNetView>({{"AtivarRacingRPC", &BonecoNetView::AtivarRacingRPC}});
  return &t;
}

}  // namespace game
