// What the minimap costs: one frame of the city ("Level02", the player's
// character at its spawn point) drawn in the window (software GL under Xvfb)
// with the minimap camera switched off (0) and on (1): the second, top-down
// pass of the whole city into the 256 x 256 map picture.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "content/game_content.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/character/vida_jogador.h"
#include "game/match/game_controller_gameplay.h"
#include "tests/engine_render/virtual_display.h"

namespace {

void BM_CityFrameMinimap(benchmark::State& state) {
  static engine::testing::VirtualDisplay display;  // one for the whole run
  engine::RendererConfig config;
  config.window.vsync = false;
  config.window.hidden = true;
  std::shared_ptr<engine::Renderer> renderer = engine::Renderer::create(config);
  if (!renderer) {
    state.SkipWithError("no OpenGL 3.3 window");
    return;
  }
  engine::setLogEcho(false);
  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::UiSystem ui;
  engine::AudioSystem audio(engine::AudioOutput::Silent);
  engine::RenderSystem rendering(renderer);
  for (engine::System* s : {static_cast<engine::System*>(&physics), static_cast<engine::System*>(&ui),
                            static_cast<engine::System*>(&audio), static_cast<engine::System*>(&rendering)})
    engine.addSystem(s);
  content::registerGameContent(engine);
  engine.loadScene("Level02");
  for (int i = 0; i < 5; ++i) engine.frame(1.0f / 60);  // the match puts the character in; uploads
  engine::Entity* controle = engine.world().find("GameControllerGamePlay");
  auto* jogador = controle ? controle->get<game::GameControllerGamePlay>()->localPlayer.get() : nullptr;
  auto* vida = jogador ? jogador->get<game::PlayerHealth>() : nullptr;
  if (!vida || !vida->cameraMiniMapa) {
    state.SkipWithError("no minimap camera on the player's character");
    return;
  }
  vida->cameraMiniMapa->setActive(state.range(0) != 0);
  engine.frame(1.0f / 60);
  for (auto _ : state) {
    engine.frame(1.0f / 60);
    glFinish();  // count the drawing the frame asked for
  }
  state.counters["draw_calls"] = rendering.renderer().stats().drawCalls;
  for (engine::System* s : {static_cast<engine::System*>(&rendering), static_cast<engine::System*>(&audio),
                            static_cast<engine::System*>(&ui), static_cast<engine::System*>(&physics)})
    engine.removeSystem(s);
  engine::setLogEcho(true);
}

}  // namespace

BENCHMARK(BM_CityFrameMinimap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
