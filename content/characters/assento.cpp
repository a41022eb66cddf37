#include "content/characters/assento.h"

#include "content/ui/builder.h"
#include "engine/core/world.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"

namespace content {

game::EntrarCarro2& addAssento(engine::Entity& characterRoot) {
  engine::World& w = characterRoot.world();
  auto& assento = characterRoot.add<game::EntrarCarro2>();
  engine::Entity& ui = w.create("PlayerUI", &characterRoot);
  engine::Entity& aPe = w.create("CanvasAPe", &ui);
  aPe.add<engine::Canvas>().sortingOrder = 1;
  engine::Entity& entrar = panel(aPe, "EntrarCarro", {1, 0}, {140, 90}, {-110, 230}, engine::Color::rgb(255, 255, 255, 70));
  text(entrar, "Texto", "Entrar", {0.5f, 0.5f}, {140, 90}, 26);
  entrar.add<engine::TouchButton>().virtualButton = "btnEntrarCarro";
  assento.playerUI = ui.ref();
  return assento;
}

}  // namespace content
