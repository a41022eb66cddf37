#include "game/vehicles/seating/nome_do_veiculo.h"

#include "engine/core/world.h"

namespace game {

namespace {

engine::Ref<engine::Entity> cameraDoJogador(const engine::World& w) {
  engine::Entity* e = w.findWithTag("CameraPlayer");
  return e ? e->ref() : engine::Ref<engine::Entity>{};
}

}  // namespace

void NomeDoVeiculo::start() {
  netView = engine::refTo(get<net::NetworkView>());
  camPlayerRival = cameraDoJogador(world());
}

void NomeDoVeiculo::update() {
  // The local camera may come later (the character is created after the cars)
  // or be switched off while its player drives: look again until there is one.
  if (!camPlayerRival || !camPlayerRival->activeInHierarchy()) camPlayerRival = cameraDoJogador(world());
  if (!camPlayerRival || !CanvasNomeCarro) return;
  CanvasNomeCarro->transform().lookAt(camPlayerRival->transform().position());
}

}  // namespace game
