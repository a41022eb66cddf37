/*
 * Builds game machines and steps several of them together in one process. Each constructor
 * registers the scenes, loads one and runs two frames; rodar then gives its machines one frame
 * each per pass, paced by the steady clock. The static player name and seed counter are shared, so
 * machines are built one after another.
 */
#include "tests/game_lobby/maquina.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "content/scenes/legacy_lobby.h"
#include "content/scenes/lobby_panels.h"
#include "content/ui/builder.h"
#include "game/state/variaveis_globais.h"

namespace lobbytest {

using Clock = std::chrono::steady_clock;

void registrarCenas(engine::Engine& e) {
  e.scenes.add("MainMenu", [](engine::World& w) {
    engine::Entity& c = content::canvas(w);
    content::buildLobbyPanels(w, c);
  });
  e.scenes.add("Loading", [](engine::World& w) { w.create("Loading"); });
  e.scenes.add("Level02", [](engine::World& w) { w.create("Cidade"); });
  e.scenes.add("LobbyLegado", content::buildLobbyLegado);
}

namespace {
engine::EngineConfig semente() {
  // Lives as long as the process: the first machine gets seed 1000, the second 1001.
  static uint64_t proxima = 1000;
  engine::EngineConfig c;
  c.seed = proxima++;  // machines draw different room names and colours
  return c;
}
}  // namespace

Maquina::Maquina(uint16_t port, std::string nickname, const std::string& cena)
    : engine(semente()), nome(std::move(nickname)) {
  rede.settings = {"127.0.0.1", port, kApp, kVersion};
  registrarCenas(engine);
  // The next machine's constructor overwrites this static, so it is set before the frames below
  // run.
  game::VariaveisGlobais::nomePlayer = nome;  // the menu takes the nickname when its scene starts
  engine.loadScene(cena);
  engine.frame(0.016f);
  engine.frame(0.016f);  // the scene's components have started, as when a player first sees it
  if (engine.sceneName() != cena) throw std::runtime_error("scene did not start: " + cena);
}

Maquina::~Maquina() = default;

engine::Entity& Maquina::em(const std::string& path) {
  engine::Entity* e = world().findPath(path);
  if (!e) throw std::runtime_error("no entity at " + path);
  return *e;
}

bool rodar(const std::vector<Maquina*>& ms, const std::function<bool()>& done, double seconds,
           const std::function<void()>& extra) {
  const auto fim = Clock::now() + std::chrono::duration<double>(seconds);
  auto antes = Clock::now();
  while (true) {
    const auto agora = Clock::now();
    // After a 0.2 s stall the engines advance only 0.05 s, so game time can lag behind `seconds`.
    const float dt = std::min(0.05f, std::chrono::duration<float>(agora - antes).count());
    antes = agora;
    for (Maquina* m : ms) m->frame(dt);
    if (extra) extra();
    // Tested before the deadline, so success in the last pass counts and even zero seconds gives
    // one pass.
    if (done()) return true;
    if (Clock::now() > fim) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void rodarPor(const std::vector<Maquina*>& ms, double seconds, const std::function<void()>& extra) {
  // The condition never holds, so the loop runs its full time.
  rodar(ms, [] { return false; }, seconds, extra);
}

}  // namespace lobbytest
