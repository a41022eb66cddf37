#pragma once
// The selectable characters' templates, "Personagem0" ... one per character
// index: the network view (pose and animator parameters observed), the model with its animator, the character mover, walking, the
// floating name tag and HUD name, and the character's own camera (orbit rig,
// with the follow rig and its slots ready beside it).
#include <string>

#include "engine/core/entity.h"

namespace engine {
class Engine;
}

namespace content {

std::string nomeTemplatePersonagem(int indice);
void registerCharacters(engine::Engine& e);
// Builds character `indice` under its template root.
void construirPersonagem(engine::Entity& root, int indice);

}  // namespace content
