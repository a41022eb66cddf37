/*
 * Turns presses near a 3D model into pointer-down and pointer-up calls on that model's components.
 * update() finds the start and end of a press by comparing the held state with the previous
 * frame's, and ModeloEm() picks the model by its distance on the screen, with no ray cast. The
 * pressed model is remembered between the two, and the release reaches it only if it is picked
 * again.
 */
#include "game/frontend/toque_modelos.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace game {

engine::Entity* ToqueModelos::ModeloEm(engine::Vec2 ponteiro) const {
  const engine::Camera* c = cam.get();
  const engine::Entity* grupo = modelos.get();
  if (!c || !grupo) return nullptr;
  const engine::Screen& tela = engine().screen;
  const engine::PixelSize tamanho{tela.width, tela.height};
  const engine::Vec2 alvo{ponteiro.x, static_cast<float>(tela.height) - ponteiro.y};  // from the top, as the camera counts
  // On a screen 480 pixels high, the default 0.09 gives a reach of 43.2 pixels, and a pointer at y
  // 100 is compared at 380.
  const float alcance = raioToque * static_cast<float>(tela.height);
  engine::Entity* melhor = nullptr;
  float melhorDistancia = alcance;
  for (engine::Entity* m : grupo->children()) {
    if (!m->activeInHierarchy()) continue;
    const engine::Vec3 p = c->worldToScreenPoint(m->transform().position() + engine::Vec3{0, alturaAlvo, 0}, tamanho);
    if (p.z <= 0) continue;  // behind the camera
    const float d = (engine::Vec2{p.x, p.y} - alvo).length();
    // The best distance starts at the reach, so a model farther off never qualifies; on an exact
    // tie the later child wins.
    if (d <= melhorDistancia) {
      melhorDistancia = d;
      melhor = m;
    }
  }
  return melhor;
}

void ToqueModelos::update() {
  const engine::Input& in = input();
  const bool agora = in.pointerHeld();
  if (agora && !segurando_) {
    const engine::UiSystem* ui = engine().system<engine::UiSystem>();
    const bool tomadoPelaUi = ui && ui->pressed();
    engine::Entity* m = tomadoPelaUi ? nullptr : ModeloEm(in.pointerPosition());
    // A press taken by the UI leaves this empty, so its release does nothing to the models either.
    tocado_ = m ? m->ref() : engine::Ref<engine::Entity>{};
    if (m)
      for (const auto& comp : m->components()) comp->onPointerDown({0, in.pointerPosition()});
  } else if (!agora && segurando_) {
    // Read through the reference, so a model destroyed during the press gives null and is skipped.
    engine::Entity* m = tocado_.get();
    tocado_ = {};
    if (m && ModeloEm(in.pointerPosition()) == m)
      for (const auto& comp : m->components()) comp->onPointerUp({0, in.pointerPosition()});
  }
  segurando_ = agora;
}

}  // namespace game
