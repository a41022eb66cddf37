/*
 * Pairs model indices with parking place indices and returns them as plain lists; the caller does
 * the placing. Both functions walk only as far as the shorter list, so an empty list on either
 * side gives an empty result.
 */
#include "game/match/sorteio_veiculos.h"

#include <algorithm>

#include "engine/core/log.h"

namespace game {

namespace {

int emComum(size_t modelos, size_t pontos, const std::string& lista) {
  if (modelos != pontos)
    engine::log(lista + ": " + std::to_string(modelos) + " models for " + std::to_string(pontos) +
                " places; using the first " + std::to_string(std::min(modelos, pontos)));
  return static_cast<int>(std::min(modelos, pontos));
}

}  // namespace

std::vector<Colocacao> sortearSemRepetir(engine::Random& random, size_t modelos, size_t pontos, int& ultimaPos,
                                         const std::string& lista) {
  const int n = emComum(modelos, pontos, lista);
  std::vector<Colocacao> out;
  for (int j = 0; j < n; ++j) {
    const int pos = random.range(0, n);
    // With n = 3, ultimaPos = 1 and draws 1, 2, 2, only place 1 is filled, with model 2.
    if (pos != ultimaPos) out.push_back({pos, j});
    ultimaPos = pos;
  }
  return out;
}

std::vector<Colocacao> colocarEmOrdem(size_t modelos, size_t pontos, const std::string& lista) {
  const int n = emComum(modelos, pontos, lista);
  std::vector<Colocacao> out;
  for (int j = 0; j < n; ++j) out.push_back({j, j});
  return out;
}

}  // namespace game
