// The main menu.
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"

namespace content {

using namespace engine;

// The main menu (banking, level, the lobby panels) is built with the menus.
void buildMainMenu(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
}

}  // namespace content
