#pragma once
// Everything the game's scenes and templates hold, registered with the engine
// in build order: the first scene is the splash screen; build index 4 is "MainMenu".
namespace engine {
class Engine;
}

namespace content {

void registerGameContent(engine::Engine& engine);

}  // namespace content
