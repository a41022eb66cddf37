// The settings menu. It comes with the menus; until then the scene is empty.
#include "content/scenes/scenes.h"

namespace content {

void buildMenuConfiguracao(engine::World&) {}

}  // namespace content
