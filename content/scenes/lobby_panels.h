#pragma once
// The lobby panels of the main menu: connecting, room list, room creation,
// race selection, current room with its player list, start countdown, the
// race-start view and the room chat. Built under `parent` (the menu's canvas);
// the panel switcher is the entity "Lobby" under it.
namespace engine {
class Entity;
class World;
}  // namespace engine

namespace content {

void buildLobbyPanels(engine::World& w, engine::Entity& parent);

}  // namespace content
