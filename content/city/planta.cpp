/*
 * Gives six blocks a use of their own and the rest ordinary buildings, and finds a block's centre
 * midway between its streets.
 */
#include "content/city/planta.h"

namespace content::cidade {

Uso usoDoQuarteirao(int coluna, int linha) {
  if (coluna == 2 && linha == 2) return Uso::Parque;
  if (coluna == 3 && linha == 2) return Uso::Pista;
  if (coluna == 0 && linha == 4) return Uso::Casa;
  if (coluna == 5 && linha == 4) return Uso::CasaLuxo;
  if (coluna == 1 && linha == 1) return Uso::Apartamento;
  if (coluna == 4 && linha == 1) return Uso::Concessionaria;
  return Uso::Predios;
}

// Reads index + 1 as well, so coluna must be 0 to 5 and linha 0 to 4. Block (0, 0) gives (-180, 0,
// -60).
engine::Vec3 centroDoQuarteirao(int coluna, int linha) {
  return {(kRuasX[coluna] + kRuasX[coluna + 1]) * 0.5f, 0, (kRuasZ[linha] + kRuasZ[linha + 1]) * 0.5f};
}

}  // namespace content::cidade
