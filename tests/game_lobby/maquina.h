#pragma once
// One game machine for the lobby tests: an engine with the room service and
// the lobby scenes, stepped in real time beside the others in one process.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "game/lobby/rede.h"

namespace lobbytest {

inline constexpr const char* kApp = "city-test";
inline constexpr const char* kVersion = "1";

struct Maquina {
  engine::Engine engine;
  net::NetworkService rede{engine};
  std::string nome;

  // Starts `cena` ("MainMenu" or "LobbyLegado") as the player `nickname`.
  Maquina(uint16_t port, std::string nickname, const std::string& cena = "MainMenu");
  ~Maquina();
  Maquina(const Maquina&) = delete;
  Maquina& operator=(const Maquina&) = delete;

  net::Client& client() { return rede.client(); }
  engine::World& world() { return engine.world(); }
  // An entity by path from its root, active or not; fails the test when missing.
  engine::Entity& em(const std::string& path);
  template <class T>
  T& comp(const std::string& path) {
    T* t = em(path).get<T>();
    if (!t) throw std::runtime_error("no component at " + path);
    return *t;
  }
  bool ativo(const std::string& path) { return em(path).activeInHierarchy(); }
  void frame(float dt) { engine.frame(dt); }
};

// Steps every machine (and raw clients' pumps) in real time until `done` holds; false after `seconds`.
bool rodar(const std::vector<Maquina*>& ms, const std::function<bool()>& done, double seconds = 5.0,
           const std::function<void()>& extra = {});
void rodarPor(const std::vector<Maquina*>& ms, double seconds, const std::function<void()>& extra = {});

// Builds the lobby panels alone under a canvas (the main menu scene of the tests).
void registrarCenas(engine::Engine& e);

}  // namespace lobbytest
