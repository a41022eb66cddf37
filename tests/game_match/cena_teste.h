#pragma once
// A small free-roam scene for the match tests: a controller with its spawn
// points and counters, a character template with health, car templates and
// the countdown and result-row templates.
#include <string>

#include "engine/core/engine.h"
#include "game/character/vida_jogador.h"
#include "game/match/game_controller_gameplay.h"

namespace matchtest {

inline constexpr int kSpawns = 5;
inline constexpr int kVagas = 4;

void registrarTemplates(engine::Engine& e);
// Builds the scene's controller (spawn points, homes, parking places, texts).
game::GameControllerGamePlay& construirCena(engine::World& w);
// Runs frames of `dt` until `segundos` of game time have passed.
void avancar(engine::Engine& e, double segundos, float dt = 0.05f);
// Every entity of the world whose name starts with `prefixo`.
int contar(engine::World& w, const std::string& prefixo);

}  // namespace matchtest
