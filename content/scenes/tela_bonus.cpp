// The race reward screen. It comes with the race; until then the scene is empty.
#include "content/scenes/scenes.h"

namespace content {

void buildTelaBonus(engine::World&) {}

}  // namespace content
