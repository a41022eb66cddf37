#pragma once
// The legacy lobby scene ("LobbyLegado").
namespace engine {
class World;
}

namespace content {

void buildLobbyLegado(engine::World& w);

}  // namespace content
