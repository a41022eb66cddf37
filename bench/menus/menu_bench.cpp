// CPU time of a main-menu frame: the game's own scene with its UI, music
// (silent output), game services and the renderer, drawn (software GL under
// Xvfb) and headless.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <random>

#include "content/game_content.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/services/game_services.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/state/variaveis_globais.h"
#include "tests/engine_render/virtual_display.h"

namespace {

using namespace engine;

void frames(benchmark::State& state, bool headless) {
  static testing::VirtualDisplay display;  // one for the whole run
  setLogEcho(false);
  RendererConfig config;
  config.headless = headless;
  config.window.vsync = false;
  config.window.hidden = true;
  std::shared_ptr<Renderer> renderer = Renderer::create(config);
  if (!renderer) {
    state.SkipWithError("no OpenGL 3.3 window");
    return;
  }
  const auto folder = std::filesystem::temp_directory_path() / ("menu-bench-" + std::to_string(std::random_device{}()));
  {
    Engine engine;
    SettingsStore store(folder);
    engine.settings = &store;
    UiSystem ui;
    AudioSystem audio(AudioOutput::Silent);
    GameServices services(engine);
    RenderSystem rendering(renderer);
    for (System* s : std::initializer_list<System*>{&ui, &services, &audio, &rendering}) engine.addSystem(s);
    content::registerGameContent(engine);
    game::VariaveisGlobais::CarregarDados();
    engine.loadScene("MainMenu");
    for (int i = 0; i < 5; ++i) engine.frame(1.0f / 60);  // started, uploads done
    for (auto _ : state) {
      engine.frame(1.0f / 60);
      if (!headless) glFinish();  // count the drawing the frame asked for
    }
    state.counters["draw_calls"] = rendering.renderer().stats().drawCalls;
    for (System* s : std::initializer_list<System*>{&ui, &services, &audio, &rendering}) engine.removeSystem(s);
  }
  std::filesystem::remove_all(folder);
}

void BM_MainMenuFrame(benchmark::State& state) { frames(state, false); }
void BM_MainMenuFrameHeadless(benchmark::State& state) { frames(state, true); }

BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MainMenuFrameHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
