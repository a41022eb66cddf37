#pragma once
// The plan of the city: an island with a grid of streets (roads with
// sidewalks on raised blocks), a harbour with piers on the south shore and an
// airfield on the east side. Metres; x east, z north, y up; ground at y = 0.
#include <array>

#include "engine/math/vec.h"

namespace content::cidade {

// The island.
inline constexpr float kIlhaOeste = -240, kIlhaLeste = 400, kIlhaSul = -150, kIlhaNorte = 260;
// Streets: centre lines of the roads running north-south (x) and east-west (z).
inline constexpr std::array<float, 7> kRuasX = {-210, -150, -90, -30, 30, 90, 150};
inline constexpr std::array<float, 6> kRuasZ = {-90, -30, 30, 90, 150, 210};
inline constexpr float kLarguraPista = 10;  // carriageway between the kerbs
inline constexpr float kCalcada = 3;        // sidewalk band around each block
inline constexpr float kAlturaCalcada = 0.15f;
inline constexpr int kColunas = static_cast<int>(kRuasX.size()) - 1;
inline constexpr int kLinhas = static_cast<int>(kRuasZ.size()) - 1;
// A block spans from kerb to kerb.
inline constexpr float kLadoQuarteirao = 60 - kLarguraPista;

enum class Uso { Predios, Parque, Pista, Casa, CasaLuxo, Apartamento, Concessionaria };

// What stands on block (coluna, linha).
Uso usoDoQuarteirao(int coluna, int linha);
engine::Vec3 centroDoQuarteirao(int coluna, int linha);

// The sea: water surface, and the trigger volume below it (its top is where a body counts as in the sea).
inline constexpr float kNivelDoMar = -1.5f;
inline constexpr float kTopoDoMar = -2.0f;
inline constexpr float kFundoDoMar = -30.0f;

// The harbour quay (south shore) and the airfield (east).
inline constexpr float kCaisNorte = -95;
inline constexpr float kAeroOeste = 180;
inline constexpr float kPistaX = 330, kPistaLargura = 30, kPistaSul = -120, kPistaNorte = 240;

}  // namespace content::cidade
