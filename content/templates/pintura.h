#pragma once
// Car paint: the standard body carries its paint in its vertex colours, so a
// repaint swaps the body's mesh for a copy in another colour (one copy per
// colour, shared by every car of that colour). The city's car colours are
// templates of their own, so the parking draw mixes them.
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace content {

// Repaints the body ("Carroceria") of a standard car; other parts keep their colours.
void repintar(engine::Entity& carro, engine::Color cor);

// The networked city car in each colour of the city: "CarroRede" (the standard
// red) first, then one template per other colour.
const std::vector<std::string>& modelosCarroCidade();
void registerCoresCarro(engine::Engine& e);

}  // namespace content
