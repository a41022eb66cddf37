#pragma once
// Who a character copy belongs to: the copy this machine owns reads the
// input; the others follow the network. Offline, and for an entity without a
// network view, every copy is this machine's own and carries the local
// player's nickname.
#include <string>

#include "engine/core/entity.h"

namespace game {

bool ehMeu(const engine::Entity& e);
// The nickname of the copy's owner.
std::string nomeDoDono(engine::Entity& e);

}  // namespace game
