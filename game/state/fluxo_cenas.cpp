/*
 * Drives the changes between scenes. The loading screen starts a background load and then polls it
 * once per frame from a routine, while the other utilities act once in start().
 */
#include "game/state/fluxo_cenas.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/math/scalar.h"

namespace game {

// A progress of 0.45 gives 0.5, and 0.9 already fills the bar.
float LevelLoad::Fracao(float p) { return engine::clamp01(p / 0.9f); }

std::string LevelLoad::Rotulo(float fracao) {
  // Truncated toward zero: 0.8999 / 0.9 shows 99%, never rounded up.
  const double pct = static_cast<double>(fracao) * 100.0;
  // A thousandth of a percent absorbs float rounding (0.45 / 0.9 must read 50%).
  return std::to_string(static_cast<int>(std::trunc(pct + 1e-3))) + "%";
}

void LevelLoad::LoadLevel(int cena) { startRoutine(LoadAsynchronously(cena)); }

engine::Routine LevelLoad::LoadAsynchronously(int cena) {
  std::shared_ptr<const engine::SceneLoad> op = engine().loadSceneAsync(cena);
  for (;;) {
    // An abandoned load must end the routine as well, or it would keep polling.
    if (op->isDone() || op->abandoned()) co_return;
    const float x = Fracao(op->progress());
    if (engine::Slider* s = slider.get()) s->setValue(x);
    if (engine::Text* t = texto.get()) t->text = Rotulo(x);
    // Gives the frame back to the engine; without this wait the loop would spin inside a single
    // frame.
    co_await engine::nextFrame();
  }
}

const engine::MethodTable* LevelLoad::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<LevelLoad>({{"LoadLevel", &LevelLoad::LoadLevel}});
  return &t;
}

void ProximaCena::start() { engine().loadScene(nomeCena); }

void DesativarObjetoStart::start() {
  engine::Entity* e = world().find(nomeObjeto);
  gameobjeto = e ? e->ref() : engine::Ref<engine::Entity>{};
  if (e && e->activeInHierarchy()) e->setActive(false);
}

}  // namespace game
