#pragma once
// Who may speak for a networked entity: a remote call about a character or a
// car is acted on only when it comes from the machine that controls the view
// (its owner, or the room's host for a room object). Offline, and for a view
// outside the room, every call is this machine's own.
#include "engine/core/methods.h"
#include "net/binding/network_view.h"

namespace game {

// The player number that controls `view` now (the host for a room object); 0 offline.
int32_t controladorDa(const net::NetworkView& view);
bool enviadoPeloDono(const net::NetworkView& view, const engine::CallInfo& info);

}  // namespace game
