#pragma once
// Where the host's vehicles go: which model stands at which parking place.
#include <string>
#include <vector>

#include "engine/math/random.h"

namespace game {

struct Colocacao {
  int modelo = 0;  // index into the model list
  int ponto = 0;   // index into the parking places
};

// For each place j: draw a model index; a draw equal to the previous one
// (`ultimaPos`, updated) leaves place j empty, so neighbours never hold the
// same model. Both the draw and the walk run over the shorter of the two
// lists; differing lengths are logged once, naming `lista`.
std::vector<Colocacao> sortearSemRepetir(engine::Random& random, size_t modelos, size_t pontos, int& ultimaPos,
                                         const std::string& lista);

// One model per place, in order, over the shorter list (lengths that differ are logged).
std::vector<Colocacao> colocarEmOrdem(size_t modelos, size_t pontos, const std::string& lista);

}  // namespace game
