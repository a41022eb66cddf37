#include "game/vehicles/seating/luzes_veiculo.h"

#include "engine/core/input.h"

namespace game {

void LuzesVeiculo::start() { netView = engine::refTo(get<net::NetworkView>()); }

void LuzesVeiculo::update() {
  // A vehicle without a view of its own is this machine's alone.
  if ((netView && !netView->isMine()) || !luzTraziera) return;
  luzTraziera->setActive(input().axis("Vertical3") < 0);
}

}  // namespace game
