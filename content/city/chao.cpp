// The ground of the island, the streets' markings and the sea around it.
#include <cmath>

#include "content/city/cores.h"
#include "content/city/pecas.h"
#include "content/city/planta.h"
#include "content/city/zonas.h"
#include "game/character/camadas.h"

namespace content::cidade {

using engine::Entity;
using engine::Vec3;

namespace {

constexpr float kMeio = 0.5f;
constexpr float kSobreChao = 0.02f;  // markings float this much above the asphalt

// The dashed centre line along one road, and a zebra crossing at each side of every crossing.
void marcacoes(Visual& v) {
  const float x0 = kRuasX.front(), x1 = kRuasX.back(), z0 = kRuasZ.front(), z1 = kRuasZ.back();
  const float borda = kLarguraPista * kMeio;
  for (float x : kRuasX)
    for (float z = z0 + 8; z < z1 - 6; z += 6)
      if (std::fmod(z - z0 + 1000, 60.0f) > 9 && std::fmod(z - z0 + 1000, 60.0f) < 51) v.flat({x, kSobreChao, z}, 0.25f, 3, cores::faixaAmarela);
  for (float z : kRuasZ)
    for (float x = x0 + 8; x < x1 - 6; x += 6)
      if (std::fmod(x - x0 + 1000, 60.0f) > 9 && std::fmod(x - x0 + 1000, 60.0f) < 51) v.flat({x, kSobreChao, z}, 3, 0.25f, cores::faixaAmarela);
  for (float x : kRuasX)
    for (float z : kRuasZ)
      for (int i = -4; i <= 4; i += 2) {
        const float off = static_cast<float>(i);
        v.flat({x + off, kSobreChao, z + borda + 2}, 0.9f, 3, cores::faixa);
        v.flat({x + off, kSobreChao, z - borda - 2}, 0.9f, 3, cores::faixa);
        v.flat({x + borda + 2, kSobreChao, z + off}, 3, 0.9f, cores::faixa);
        v.flat({x - borda - 2, kSobreChao, z + off}, 3, 0.9f, cores::faixa);
      }
}

}  // namespace

void construirChao(Entity& cidade) {
  const float largura = kIlhaLeste - kIlhaOeste, fundo = kIlhaNorte - kIlhaSul;
  const Vec3 meio{(kIlhaLeste + kIlhaOeste) * kMeio, 0, (kIlhaNorte + kIlhaSul) * kMeio};
  solid(cidade, "Chao", meio + Vec3{0, -1.5f, 0}, {largura, 3, fundo}, game::camadas::kFloor);

  Visual chao;
  // Beach all round, grass inland, asphalt under the street grid.
  chao.box(meio + Vec3{0, -1.5f, 0}, {largura, 3, fundo}, cores::areia);
  chao.flat(meio + Vec3{0, 0.004f, 0}, largura - 16, fundo - 16, cores::grama);
  const float x0 = kRuasX.front() - kLarguraPista, x1 = kRuasX.back() + kLarguraPista;
  const float z1 = kRuasZ.back() + kLarguraPista;
  chao.flat({(x0 + x1) * kMeio, 0.01f, (kIlhaSul + z1) * kMeio}, x1 - x0, z1 - kIlhaSul, cores::asfalto);
  marcacoes(chao);
  chao.emit(cidade, "ChaoVisual");

  // The sea: its surface, the trigger volume below it and the sea bed.
  const float mar = 2400;
  Visual agua;
  agua.flat({meio.x, kNivelDoMar, meio.z}, mar, mar, cores::mar);
  agua.emit(cidade, "Agua");
  const float altura = kTopoDoMar - kFundoDoMar;
  trigger(cidade, "Mar", "Mar", {meio.x, kFundoDoMar + altura * kMeio, meio.z}, {mar, altura, mar});
  solid(cidade, "FundoDoMar", {meio.x, kFundoDoMar - 1, meio.z}, {mar, 2, mar}, game::camadas::kDefault);
}

}  // namespace content::cidade
