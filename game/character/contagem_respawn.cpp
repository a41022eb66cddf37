/*
 * Takes a start time once, then on each update shows what is left of the countdown and destroys
 * its entity when that falls below zero.
 */
#include "game/character/contagem_respawn.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "net/binding/network_service.h"

namespace game {

double tempoDeRede(engine::Engine& e) {
  net::NetworkService* service = net::NetworkService::of(e);
  if (service && service->client().isConnected()) return service->client().time();
  return e.time.time;
}

std::string RespawnCountDown::texto(engine::Language lingua, float restante) {
  // Rounds to the nearest second, so 10.6 shows as 11, and drops whole minutes, so 75 shows as 15.
  const long n = std::lrint(std::fmod(restante, 60.0f));
  switch (lingua) {
    case engine::Language::Portuguese: return "Reaparecer em " + std::to_string(n) + " segundos.";
    case engine::Language::Spanish: return "Reaparece en " + std::to_string(n) + " segundos.";
    default: return "Respawn in " + std::to_string(n) + " secondes.";
  }
}

void RespawnCountDown::start() { startTime = tempoDeRede(engine()); }

void RespawnCountDown::update() {
  // Subtracted as doubles and narrowed afterwards; a large clock value held in a float would lose
  // fractions of a second.
  const float restante = countdown - static_cast<float>(tempoDeRede(engine()) - startTime);
  if (respawnText) respawnText->text = texto(engine().language, restante);
  if (restante < 0) world().destroy(entity());
}

}  // namespace game
