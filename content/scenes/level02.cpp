// The free-roam city.
#include "content/city/cidade.h"
#include "content/scenes/scenes.h"

namespace content {

void buildLevel02(engine::World& w) { cidade::construirCidade(w); }

}  // namespace content
