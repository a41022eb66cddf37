#pragma once
// The game's scenes on a fresh engine with saved progress in a temporary
// folder, the local game services and the device services (links are "opened"
// by a small program that writes them to a file).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "content/game_content.h"
#include "engine/device/device_services.h"
#include "engine/services/game_services.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/servicos.h"
#include "progress_fixture.h"

struct Menus : ProgressFixture {
  std::unique_ptr<engine::GameServices> services;
  std::unique_ptr<engine::DeviceServices> device;
  std::filesystem::path linksFile;

  void SetUp() override {
    ProgressFixture::SetUp();
    content::registerGameContent(*engine);
    services = std::make_unique<engine::GameServices>(*engine);
    engine->addSystem(services.get());
    linksFile = folder / "links.txt";
    const std::filesystem::path opener = folder / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << linksFile.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    device = std::make_unique<engine::DeviceServices>(engine::DownloadOptions{}, opener.string());
    engine->addSystem(device.get());
    game::AvaliarApp::quantidade = 0;
    // As the start-up screens do before any menu opens (a save writes only the keys a load created).
    game::VariaveisGlobais::CarregarDados();
  }
  void TearDown() override {
    engine->removeSystem(device.get());
    engine->removeSystem(services.get());
    // The surviving services entity goes with the engine.
    engine.reset();
    device.reset();
    services.reset();
    ProgressFixture::TearDown();
    game::AvaliarApp::quantidade = 0;
  }
  // A new player: an empty store and the game state at its first values, loaded.
  void newPlayer() {
    store.reset();
    for (const char* f : {"settings.db", "settings.db-wal", "settings.db-shm"}) std::filesystem::remove(folder / f);
    reopen();
    game::VariaveisGlobais::RestaurarPadroes();
    game::VariaveisGlobais::CarregarDados();
  }
  void start(const std::string& scene, engine::Language lang = engine::Language::English) {
    engine->language = lang;
    engine->loadScene(scene);
    frames(2);  // the scene starts at the end of the first frame; its start hooks run in the second
  }
  // Frames until `scene` has started and run a frame (a background load is waited for).
  void untilScene(const std::string& scene) {
    for (int i = 0; i < 3000 && engine->sceneName() != scene; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      frames(1);
    }
    ASSERT_EQ(engine->sceneName(), scene);
    frames(1);
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  void seconds(double s, float dt = 0.02f) { frames(static_cast<int>(s / dt + 0.5), dt); }
  engine::Input& input() { return engine->input; }
  engine::Entity* at(const std::string& path) { return engine->world().findPath(path); }
  bool active(const std::string& path) {
    engine::Entity* e = at(path);
    return e && e->activeInHierarchy();
  }
  std::string textAt(const std::string& path) {
    engine::Entity* e = at(path);
    const engine::Text* t = e ? e->get<engine::Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  bool click(const std::string& path) {
    engine::Entity* e = at(path);
    return e && engine::clickEntity(*e);
  }
  // The links opened so far, one a line (the openers are waited for).
  std::string linksOpened() {
    device->links().finish();
    std::ifstream in(linksFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};
