// The free-roam city. It is built with the city; until then the scene is empty.
#include "content/scenes/scenes.h"

namespace content {

void buildLevel02(engine::World&) {}

}  // namespace content
