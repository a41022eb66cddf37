// The game program: parses the command line, opens the player's settings,
// registers the scenes and runs the frame loop.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "apps/game/options.h"
#include "apps/game/settings_cli.h"
#include "content/game_content.h"
#include "game/character/camadas.h"
#include "engine/automation/script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/data_folder.h"
#include "engine/device/language.h"
#include "engine/settings/settings_store.h"
#include "engine/audio/audio_system.h"
#include "engine/device/device_services.h"
#include "engine/input_devices/bindings.h"
#include "engine/input_devices/input_devices.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/services/game_services.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"
#include "net/binding/network_service.h"
#include "net/binding/network_view.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

// CPU time this thread has used, in seconds.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The platform layers of one game process, in frame order.
struct Platform {
  std::unique_ptr<engine::ScriptRunner> script;
  std::unique_ptr<engine::InputDevices> devices;
  engine::UiSystem ui;
  engine::DeviceServices device;
  std::unique_ptr<net::NetworkService> network;
  std::unique_ptr<engine::GameServices> services;
  engine::PhysicsSystem physics;
  std::unique_ptr<engine::AudioSystem> audio;
  std::unique_ptr<engine::RenderSystem> rendering;

  // In frame order: the script first, so what it presses is seen by the frame it runs in.
  std::array<engine::System*, 9> systems() {
    return {script.get(), devices.get(), &ui, &device, services.get(), network.get(), &physics, audio.get(), rendering.get()};
  }
  void attach(engine::Engine& e) {
    for (engine::System* s : systems())
      if (s) e.addSystem(s);
  }
  // Before the engine goes: the systems leave it, and the room service (which
  // holds the engine) goes first.
  void detach(engine::Engine& e) {
    for (engine::System* s : systems())
      if (s) e.removeSystem(s);
    network.reset();
    services.reset();
  }
};

int run(const app::Options& o) {
  engine::EngineConfig config;
  config.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(std::random_device{}());
  config.language = engine::chooseLanguage(o.language);

  if (o.listScenes) {
    engine::Engine lister(config);
    content::registerGameContent(lister);
    for (int i = 0; i < lister.scenes.count(); ++i) std::printf("%d\t%s\n", i, lister.scenes.nameAt(i)->c_str());
    return 0;
  }

  Platform platform;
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
    platform.script = std::make_unique<engine::ScriptRunner>(std::move(parsed.commands));
  }

  // The window, unless headless was asked for or no display can be had.
  engine::RendererConfig rc;
  rc.headless = o.headless;
  rc.window.title = "Cidade Aberta";
  rc.window.fullscreen = o.fullscreen;
  std::shared_ptr<engine::Renderer> renderer = engine::Renderer::create(rc);
  if (!renderer) {
    engine::log("game: no window could be opened; running headless");
    rc.headless = true;
    renderer = engine::Renderer::create(rc);
  }
  config.headless = renderer->headless();
  engine::Engine engine(config);
  platform.rendering = std::make_unique<engine::RenderSystem>(renderer);
  platform.audio = std::make_unique<engine::AudioSystem>(config.headless ? engine::AudioOutput::Silent : engine::AudioOutput::Device);
  if (!config.headless) {
    platform.devices = std::make_unique<engine::InputDevices>(engine.input);
    platform.devices->openGamepads();
    // The game may render at its own resolution fitted into the window: pointers land on
    // the game's screen (origin bottom-left), not on the window.
    engine::Renderer* r = renderer.get();
    platform.devices->windowToScreen = [r](engine::Vec2 p) {
      const engine::Vec2 s = r->windowToScreen(p);
      return engine::Vec2{s.x, static_cast<float>(r->screenSize().height) - s.y};
    };
  } else {
    // Scripted keys act as they do in the window.
    engine::installBindings(engine::defaultBindings(), engine.input);
  }
  if (platform.script) {
    engine::RenderSystem* r = platform.rendering.get();
    platform.script->screenshot = [r](const std::string& file) { r->screenshot(file); };
    platform.script->velocityOf = [](engine::Entity& e) -> std::optional<engine::Vec3> {
      if (auto* rb = e.get<engine::Rigidbody>()) return rb->velocity();
      return std::nullopt;
    };
    platform.script->describe = [](engine::Entity& e) -> std::string {
      const auto* view = e.get<net::NetworkView>();
      if (!view || !view->networked()) return {};
      return "owner=" + std::to_string(view->owner()) + " view=" + std::to_string(view->viewId);
    };
  }
  platform.network = std::make_unique<net::NetworkService>(engine);
  platform.services = std::make_unique<engine::GameServices>(engine);
  platform.physics.world().setLayers(game::camadas::tabela());  // the game's layer names, for every scene
  platform.attach(engine);

  engine::SettingsStore store(engine::playerDataFolder(o.dataDir));
  engine.settings = &store;
  content::registerGameContent(engine);

  // The room server: --server, else the "servidor" setting, else one inside this process.
  net::NetworkService& network = *platform.network;
  const std::string configured = !o.server.empty() ? o.server : store.getText("servidor");
  std::string host;
  uint16_t port = 0;
  if (!configured.empty() && app::parseServerAddress(configured, host, port)) {
    network.settings.host = host;
    network.settings.port = port;
    engine::log("game: room server " + host + ":" + std::to_string(port));
  } else {
    if (!configured.empty()) engine::log("game: the \"servidor\" setting is not HOST:PORT; playing on this machine");
    std::string why;
    if (network.startEmbeddedServer(0, &why))
      engine::log("game: room server inside the game on " + network.settings.host + ":" + std::to_string(network.settings.port));
    else
      engine::log("game: the room server inside the game could not start: " + why);
  }

  const std::string first = o.scene.empty() ? *engine.scenes.nameAt(0) : o.scene;
  if (!engine.loadScene(first)) {
    std::fprintf(stderr, "game: there is no scene \"%s\" (see game --list-scenes)\n", first.c_str());
    platform.detach(engine);
    return 2;
  }
  engine::log(std::string("game: ") + (config.headless ? "headless" : "window") + ", language " +
              std::string(engine::languageCode(engine.language)));

  std::ofstream frameTimes;
  if (!o.frameTimes.empty()) {
    frameTimes.open(o.frameTimes);
    if (!frameTimes) {
      std::fprintf(stderr, "game: cannot write the frame times to \"%s\"\n", o.frameTimes.c_str());
      platform.detach(engine);
      return 2;
    }
    frameTimes << "# time scene cpu_ms wall_ms\n";
  }

  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!engine.quitRequested()) {
    float dt = kHeadlessFrame;
    if (engine::Window* w = renderer->window()) {
      // Real time, events first, capped at the frame rate the game asks for.
      w->pumpEvents([&](const SDL_Event& ev) {
        if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) w->toggleFullscreen();
        platform.devices->handle(ev, engine);
      });
      if (w->quitRequested()) break;
      const auto now = clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    const auto frameStart = clock::now();
    const double cpuStart = frameTimes.is_open() ? threadCpuSeconds() : 0;
    engine.frame(dt);
    if (frameTimes.is_open())
      frameTimes << engine.time.unscaledTime << ' ' << engine.sceneName() << ' ' << (threadCpuSeconds() - cpuStart) * 1e3
                 << ' ' << std::chrono::duration<double, std::milli>(clock::now() - frameStart).count() << '\n';
    // Headless frames run as fast as they can; while a scene builds in the
    // background, leave the loader the processor.
    if (!renderer->window() && engine.hasPendingLoad()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!renderer->window() && o.realTime) {
      // Frame by frame on the clock, so programs on one machine share one time.
      last += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kHeadlessFrame));
      if (const auto now = clock::now(); last > now) std::this_thread::sleep_until(last);
      else if (now - last > std::chrono::milliseconds(250)) last = now;  // fell behind: do not race to catch up
    }
    if (o.maxSeconds > 0 && engine.time.unscaledTime + 1e-9 >= o.maxSeconds) break;
    if (renderer->window() && engine.screen.targetFrameRate > 0) {
      const auto budget = std::chrono::duration<double>(1.0 / engine.screen.targetFrameRate);
      const auto spent = clock::now() - last;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  }
  const bool failed = platform.script && platform.script->failed();
  platform.detach(engine);
  return failed ? 3 : 0;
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
