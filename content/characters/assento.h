#pragma once
// The character's seat in the city's cars: EntrarCarro2 on the character's
// root. While the player drives, it switches off the walking touch controls
// (the health component's "CanvasStick", which has the "btnEntrarCarro" pad).
#include "engine/core/entity.h"
#include "game/vehicles/seating/entrar_carro2.h"

namespace content {

game::EntrarCarro2& addAssento(engine::Entity& characterRoot);

}  // namespace content
