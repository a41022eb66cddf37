/*
 * Decides from an entity's network view whether this machine owns it and whose nickname it
 * carries, with the local player as the fallback.
 */
#include "game/character/dono.h"

#include "net/binding/network_service.h"
#include "net/binding/network_view.h"
#include "game/state/variaveis_globais.h"

namespace game {

bool ehMeu(const engine::Entity& e) {
  const net::NetworkView* view = e.get<net::NetworkView>();
  return !view || view->isMine();
}

std::string nomeDoDono(engine::Entity& e) {
  const net::NetworkView* view = e.get<net::NetworkView>();
  net::NetworkService* service = e.world().hasEngine() ? net::NetworkService::of(e.world().engine()) : nullptr;
  // An owner number the client has no player for also falls through to the local nickname.
  if (view && service && view->networked())
    if (const auto player = service->client().player(view->owner())) return player->nickname;
  return VariaveisGlobais::nomePlayer;
}

}  // namespace game
