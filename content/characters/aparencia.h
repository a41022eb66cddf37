#pragma once
// How each selectable character looks: skin, clothes, hair or hat and build,
// and the posable model built from it (a body, a head, two arms and two legs
// that swing about their joints).
#include <string>

#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace content {

enum class Cabelo { Curto, Bone, Longo, Chapeu };

struct Aparencia {
  std::string nome;  // who the character is, for people reading the code
  engine::Color pele, camisa, calca, sapato, cabelo;
  Cabelo estilo = Cabelo::Curto;
  float altura = 1;   // scale of the height
  float largura = 1;  // scale of the shoulders and hips
};

// The looks of the characters, by index ("Personagem0" ...).
const Aparencia& aparencia(int indice);

// Builds the model under `parent` as the entity "Modelo" with the parts
// "Corpo", "Cabeca", "BracoE", "BracoD", "PernaE" and "PernaD".
engine::Entity& construirModelo(engine::Entity& parent, const Aparencia& a);

// Standing height of the model, metres.
inline float alturaDoModelo(const Aparencia& a) { return 1.8f * a.altura; }

}  // namespace content
