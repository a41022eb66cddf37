// Each front-end scene drawn through the real renderer on a virtual display:
// the frame is not blank and the PNG screenshot is written, in every language.
#include <filesystem>
#include <random>
#include <set>

#include "content/game_content.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/services/game_services.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/state/variaveis_globais.h"
#include "tests/engine_render/gl_fixture.h"

using namespace engine;

namespace {
struct DrawnScreens : engine::testing::GlFixture {};

// How many different colours the frame holds (a blank or one-colour frame has one).
size_t colours(const RgbaImage& img) {
  std::set<uint32_t> seen;
  // The step of 4 * 7 bytes samples every seventh RGBA pixel, and alpha is left out of the key, so
  // pixels that differ only in alpha count as one colour. Counting stops at 64, which bounds the
  // set; the result is therefore a lower bound, and an empty image gives 0.
  for (size_t i = 0; i + 3 < img.pixels.size() && seen.size() < 64; i += 4 * 7)
    seen.insert(uint32_t{img.pixels[i]} << 16 | uint32_t{img.pixels[i + 1]} << 8 | img.pixels[i + 2]);
  return seen.size();
}
}  // namespace

TEST_F(DrawnScreens, EveryFrontEndSceneDrawsInEveryLanguage) {
  const auto folder = std::filesystem::temp_directory_path() / ("drawn-screens-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  setLogEcho(false);
  for (Language lang : {Language::Portuguese, Language::Spanish, Language::English}) {
    Engine engine;
    engine.language = lang;
    SettingsStore store(folder);
    engine.settings = &store;
    // These calls are static, so what they set outlives the Engine of one language. Restoring the
    // defaults before loading keeps one pass from starting with the values of the last.
    game::VariaveisGlobais::RestaurarPadroes();
    game::VariaveisGlobais::CarregarDados();
    UiSystem ui;
    AudioSystem audio(AudioOutput::Silent);
    GameServices services(engine);
    RenderSystem rendering(renderer());
    for (System* s : std::initializer_list<System*>{&ui, &services, &audio, &rendering}) engine.addSystem(s);
    content::registerGameContent(engine);
    for (const char* scene : {"Login", "MainMenu", "MenuConfiguracao", "TelaBonus", "TelaAvaliacao"}) {
      SCOPED_TRACE(std::string(scene) + " in language " + std::to_string(static_cast<int>(lang)));
      engine.loadScene(scene);
      for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
      // Checked before the picture, so that a frame drawn by some other scene cannot pass for this
      // one.
      ASSERT_EQ(engine.sceneName(), scene);
      EXPECT_GT(colours(renderer()->readScreen()), 8u);
      const auto png = folder / (std::string(scene) + ".png");
      ASSERT_TRUE(rendering.screenshot(png.string()));
      EXPECT_GT(std::filesystem::file_size(png), 1000u);
    }
    // The engine was handed pointers to locals declared after it, which are destroyed before it
    // is. Taking them out here keeps it from holding dangling pointers at the end of the pass.
    for (System* s : std::initializer_list<System*>{&ui, &services, &audio, &rendering}) engine.removeSystem(s);
  }
  setLogEcho(true);
  game::VariaveisGlobais::RestaurarPadroes();
  std::filesystem::remove_all(folder);
}
