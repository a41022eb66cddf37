#pragma once
// The free-roam match in the city: the controller on "GameControllerGamePlay"
// with the city's places and the match HUD (money, XP, the join and leave
// banner, the result panel with the disconnect button), health on each
// character, and the templates of the respawn countdown and a result row.
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "game/character/vida_jogador.h"
#include "game/match/game_controller_gameplay.h"

namespace content {

inline constexpr const char* kCanvasRespawn = "CanvasRespawn";
inline constexpr const char* kLinhaPlacar = "LinhaPlacar";

void registerMatchTemplates(engine::Engine& e);
// Adds the controller and its HUD; the city's places are found by their group names.
game::GameControllerGamePlay& addMatchController(engine::Entity& gameController);
// Adds health (with the owner's red hit flash) to a character template root.
game::PlayerHealth& addPlayerHealth(engine::Entity& characterRoot);

}  // namespace content
