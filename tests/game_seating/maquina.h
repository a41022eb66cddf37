#pragma once
// One machine for the car-seating tests: an engine with real physics, silent
// sound and the room service, the game's character and networked car
// templates, and a small scene: a flat ground, the "posCarro" marker, the
// "GameControllerGamePlay" entity, the minimap camera and the sea (a trigger
// tagged "Mar" at x >= 60). Several machines step side by side in one process.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "game/vehicles/seating/ativar_carro_network.h"
#include "game/vehicles/seating/entrar_carro2.h"
#include "net/binding/network_service.h"

namespace assentotest {

inline constexpr float kMarX = 60;  // the sea begins here

struct Maquina {
  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::AudioSystem audio;
  net::NetworkService net{engine};

  explicit Maquina(const std::string& nick = "Ana");
  ~Maquina();
  Maquina(const Maquina&) = delete;
  Maquina& operator=(const Maquina&) = delete;

  engine::World& world() { return engine.world(); }
  void frame() { engine.frame(0.02f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A character or car made through the room service (a plain instantiate offline).
  engine::Entity& personagem(engine::Vec3 at, float yaw = 0);
  engine::Entity& carro(engine::Vec3 at, float yaw = 0, bool daSala = true);
  // This machine's copy of the character or car with view `id`.
  engine::Entity* porVista(int32_t id);
  // A tap of a key, seen by the next frame.
  void tecla(const std::string& key);
  int contar(const std::string& nome);
};

game::EntrarCarro2& assento(engine::Entity& personagem);
game::AtivarCarroNetwork& rede(engine::Entity& carro);
bool escondido(engine::Entity& personagem);  // the body is off
int32_t vista(engine::Entity& e);

// Steps every machine in real time until `done` holds; false after `seconds`.
bool rodar(const std::vector<Maquina*>& ms, const std::function<bool()>& done, double seconds = 8.0);
void rodarPor(const std::vector<Maquina*>& ms, double seconds);

}  // namespace assentotest
