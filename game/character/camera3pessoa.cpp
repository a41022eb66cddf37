/*
 * Works in two steps per frame: update reads the keys and handles the centre point, then
 * lateUpdate turns toward the character and eases toward the chosen slot.
 */
#include "game/character/camera3pessoa.h"

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"

namespace game {

void camera3pessoa::start() {
  if (engine::Entity* p = Personagem.get())
    transform().setPositionAndRotation(p->transform().position(), p->transform().rotation());
}

void camera3pessoa::update() {
  // With three slots the index runs 0, 1, 2, 0. The key does nothing while the camera is pinned.
  if (!centralizar && input().keyDown("c") && !posicoes.empty())
    indice = indice + 1 < static_cast<int>(posicoes.size()) ? indice + 1 : 0;
  if (input().keyDown("m")) centralizar = !centralizar;
  if (centralizar) {
    if (engine::Entity* c = posCamCentro.get()) {
      const engine::Vec3 at = c->transform().position();
      // Only x and z come from the centre point; the camera keeps its own height.
      transform().setPosition({at.x, transform().position().y, at.z});
    }
  }
}

void camera3pessoa::lateUpdate() {
  engine::Entity* p = Personagem.get();
  if (!p) return;
  transform().lookAt(p->transform().position());
  engine::Entity* slot = indice >= 0 && indice < static_cast<int>(posicoes.size()) ? posicoes[indice].get() : nullptr;
  if (!slot) return;
  // At 0.02 s and speed 2 this covers 4% of the remaining gap; the clamp stops a long frame from
  // overshooting the slot.
  transform().setPosition(
      engine::lerp(transform().position(), slot->transform().position(), engine::clamp01(velocidadeDeMovimento * time().dt())));
}

engine::Routine camera3pessoa::Tempo() {
  co_await engine::waitSeconds(5);
  centralizar = false;
}

}  // namespace game
