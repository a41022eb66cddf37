// The login scene: progress is loaded first, then the login screen; the
// character models are tapped to choose.
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "game/state/progresso.h"

namespace content {

using namespace engine;

void buildLogin(World& w) {
  // The login screen itself (nickname and the character choice panel) joins this
  // scene with the login screen's component; progress is loaded first.
  w.create("CarregarDadosSalvos").add<game::CarregarDadosSalvos>();
  w.create("SelecionarModeloPlayer").add<game::SelecionarModeloPlayer>();
  Entity& modelos = w.create("Modelos");
  for (int i = 0; i < kPersonagens; ++i) {
    Entity& m = w.create("Modelo" + std::to_string(i), &modelos);
    m.transform().setLocalPosition({-2.4f + 1.6f * static_cast<float>(i), 0, 4});
    m.transform().setLocalRotation(Quat::euler(0, 180, 0));
    m.add<game::ValorGameObjeto>().valor = i;
  }
}

}  // namespace content
