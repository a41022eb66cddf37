// The game program: parses the command line, opens the player's settings,
// registers the scenes and runs the frame loop.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "apps/game/options.h"
#include "apps/game/settings_cli.h"
#include "content/game_content.h"
#include "engine/automation/script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/data_folder.h"
#include "engine/device/language.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

int run(const app::Options& o) {
  engine::EngineConfig config;
  config.headless = true;  // the window joins when the renderer does
  config.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(std::random_device{}());
  config.language = engine::chooseLanguage(o.language);
  engine::Engine engine(config);

  if (o.listScenes) {
    content::registerGameContent(engine);
    for (int i = 0; i < engine.scenes.count(); ++i) std::printf("%d\t%s\n", i, engine.scenes.nameAt(i)->c_str());
    return 0;
  }

  std::unique_ptr<engine::ScriptRunner> script;
  if (!o.script.empty()) {
    std::ifstream in(o.script);
    if (!in) {
      std::fprintf(stderr, "game: cannot read the script \"%s\"\n", o.script.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    engine::ScriptParse parsed = engine::parseScript(text.str());
    if (!parsed.ok()) {
      std::fprintf(stderr, "game: %s\n", parsed.error.c_str());
      return 2;
    }
    script = std::make_unique<engine::ScriptRunner>(std::move(parsed.commands));
    engine.addSystem(script.get());
  }
  engine::UiSystem ui;
  engine.addSystem(&ui);

  engine::SettingsStore store(engine::playerDataFolder(o.dataDir));
  engine.settings = &store;
  content::registerGameContent(engine);

  const std::string first = o.scene.empty() ? *engine.scenes.nameAt(0) : o.scene;
  if (!engine.loadScene(first)) {
    std::fprintf(stderr, "game: there is no scene \"%s\" (see game --list-scenes)\n", first.c_str());
    return 2;
  }
  engine::log(std::string("game: headless, language ") + std::string(engine::languageCode(engine.language)));
  // The first frame starts the first scene.
  while (!engine.quitRequested()) {
    engine.frame(kHeadlessFrame);
    if (o.maxSeconds > 0 && engine.time.unscaledTime + 1e-9 >= o.maxSeconds) break;
  }
  if (script && script->failed()) return 3;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParsedOptions parsed = app::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "game: %s\n", parsed.error.c_str());
    return 2;
  }
  const app::Options& o = parsed.options;
  if (o.help) {
    std::fputs(app::helpText().c_str(), stdout);
    return 0;
  }
  if (o.settingsCommand) return runSettingsCli(o.settingsArgs, o.dataDir);
  return run(o);
}
