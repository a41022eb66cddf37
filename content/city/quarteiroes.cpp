// The blocks between the streets: the raised sidewalk of each, what stands on
// it (buildings, the park, the stunt plaza, the three homes, the car shop)
// and the street lamps at its corners.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/city/cores.h"
#include "content/city/pecas.h"
#include "content/city/planta.h"
#include "content/city/zonas.h"
#include "game/character/camadas.h"

namespace content::cidade {

using engine::Color;
using engine::Entity;
using engine::Vec3;

namespace {

constexpr float kAndar = 3.2f;  // storey height
constexpr float kMeio = 0.5f;
// Height of the sidewalk's top, from which the things on a block are built up.
const float kTopo = kAlturaCalcada;

// The upper bound has to be excluded by range, as the size itself is one past the last index.
Color fachada(engine::Random& sorte) {
  return cores::fachadas[sorte.range(0, static_cast<int>(std::size(cores::fachadas)))];
}

// A building: its body, window bands on every side, a door and roof gear; one collider.
void predio(Entity& bloco, Visual& v, Vec3 base, Vec3 tamanho, Color cor, engine::Random& sorte, const std::string& nome) {
  // base is the middle of the footprint at floor level, while boxes are placed by their centre,
  // hence the half height.
  const Vec3 meio = base + Vec3{0, tamanho.y * kMeio, 0};
  v.box(meio, tamanho, cor);
  // Part storeys are dropped: a body 8 m high holds 2.5 storeys and gets 2 window bands.
  const int andares = std::max(1, static_cast<int>(tamanho.y / kAndar));
  for (int a = 0; a < andares; ++a) {
    const float y = base.y + a * kAndar + 1.8f;
    // Matters for bodies lower than one storey: at 2.5 m the first band is centred at 1.8, and 2.8
    // is over the top, so no windows are drawn.
    if (y + 1 > base.y + tamanho.y) break;
    // A band is 0.06 thick and centred 0.03 outside the wall, so its back touches the facade.
    // Being 1.5 m shorter than the wall, it leaves 0.75 m free at both corners.
    v.box({meio.x, y, meio.z + tamanho.z * kMeio + 0.03f}, {tamanho.x - 1.5f, 1.3f, 0.06f}, cores::vidro);
    v.box({meio.x, y, meio.z - tamanho.z * kMeio - 0.03f}, {tamanho.x - 1.5f, 1.3f, 0.06f}, cores::vidro);
    v.box({meio.x + tamanho.x * kMeio + 0.03f, y, meio.z}, {0.06f, 1.3f, tamanho.z - 1.5f}, cores::vidro);
    v.box({meio.x - tamanho.x * kMeio - 0.03f, y, meio.z}, {0.06f, 1.3f, tamanho.z - 1.5f}, cores::vidro);
  }
  const float topo = base.y + tamanho.y;
  v.box({meio.x, topo + 0.4f, meio.z}, {tamanho.x, 0.8f, tamanho.z}, cor * 0.8f);
  // Both draws are made whatever their outcome, so a building uses the same number of draws with
  // or without roof gear.
  if (sorte.value() < 0.6f) v.box({meio.x + 2, topo + 1.5f, meio.z - 2}, {3, 2.2f, 3}, cores::metal);
  if (sorte.value() < 0.4f) v.cylinder({meio.x - 3, topo + 2, meio.z + 2}, 1.3f, 2.5f, cores::concreto);
  // Takes in the 0.8 m parapet but not the roof gear: a body of 10 m gets a box 10.8 m high
  // centred 5.4 m above base.
  solid(bloco, nome, {meio.x, base.y + (tamanho.y + 0.8f) * kMeio, meio.z}, {tamanho.x, tamanho.y + 0.8f, tamanho.z},
        game::camadas::kDefault);
}

// pe is the foot of the trunk. The trunk alone is solid; the crown is visual. At altura 10 the
// trunk ends at 6 m and a round crown spans 4.5 to 10.5 m, which hides the trunk's end.
void arvore(Entity& bloco, Visual& v, Vec3 pe, float altura, bool pinheiro) {
  v.cylinder(pe + Vec3{0, altura * 0.3f, 0}, 0.25f, altura * 0.6f, cores::tronco);
  if (pinheiro) v.cone(pe + Vec3{0, altura * 0.7f, 0}, altura * 0.28f, altura * 0.75f, cores::gramaEscura);
  else v.sphere(pe + Vec3{0, altura * 0.75f, 0}, altura * 0.3f, cores::folha);
  solid(bloco, "Arvore", pe + Vec3{0, altura * 0.3f, 0}, {0.5f, altura * 0.6f, 0.5f}, game::camadas::kDefault);
}

// Purely visual, with no collider. Seat and support share the same x and z, so turning both by yaw
// keeps them aligned.
void banco(Visual& v, Vec3 at, float yaw) {
  v.box(at + Vec3{0, 0.45f, 0}, {1.8f, 0.08f, 0.5f}, cores::madeira, yaw);
  v.box(at + Vec3{0, 0.2f, 0}, {1.6f, 0.4f, 0.1f}, cores::metal, yaw);
}

void quarteiraoDePredios(Entity& bloco, Visual& v, Vec3 c, engine::Random& sorte) {
  // Half of the 44 m inside the sidewalk band, so a lot is 22 m wide and the four lot centres lie
  // 11 m from the block's axes. Buildings of at most 19 m then keep 3 m or more between them.
  const float lote = (kLadoQuarteirao - 2 * kCalcada) * kMeio;
  // Taller towards the middle of the city.
  const float centro = std::max(0.0f, 1 - std::hypot(c.x + 30, c.z - 60) / 200);
  int n = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const Vec3 base = c + Vec3{(i - kMeio) * lote, kTopo, (j - kMeio) * lote};
      // centro is 1 at (-30, 60) and falls evenly to 0 at 200 m. Heights thus run from about 8 to
      // 22 m far out and from about 18 to 77 m in the middle; block (0, 0), 192 m away, has a
      // centro near 0.04.
      const Vec3 tamanho{sorte.range(13.0f, 19.0f), sorte.range(8.0f, 22.0f) + centro * sorte.range(10.0f, 55.0f),
                         sorte.range(13.0f, 19.0f)};
      // The facade is drawn before predio starts, so the draws for the roof gear follow it.
      predio(bloco, v, base, tamanho, fachada(sorte), sorte, "Predio" + std::to_string(n++));
    }
}

void parque(Entity& bloco, Visual& v, Vec3 c) {
  const float lado = kLadoQuarteirao - 2 * kCalcada;
  // The lawn lies slightly above the paving and stops 3 m from the block's edges, which leaves the
  // sidewalk band visible.
  v.flat(c + Vec3{0, kTopo + 0.01f, 0}, lado, lado, cores::grama);
  // Dirt paths crossing the park (tagged for the cars' tyres), a fountain in the middle, trees and benches.
  for (float yaw : {0.0f, 90.0f}) {
    // The same slab is laid twice, the second turned by 90 degrees, to form the cross. Its top is
    // 0.03 m above the sidewalk's collider, so a wheel on the path meets the entity that carries
    // the tag.
    Entity& trilha = solid(bloco, "Trilha", c + Vec3{0, kTopo + 0.01f, 0}, {4, 0.04f, lado}, game::camadas::kFloor, yaw);
    trilha.tag = "Dirt";
    v.box(c + Vec3{0, kTopo + 0.01f, 0}, {4, 0.04f, lado}, cores::terra, yaw);
  }
  v.cylinder(c + Vec3{0, kTopo + 0.4f, 0}, 4, 0.8f, cores::concreto);
  v.cylinder(c + Vec3{0, kTopo + 0.75f, 0}, 3.6f, 0.1f, cores::mar);
  v.cylinder(c + Vec3{0, kTopo + 1.6f, 0}, 0.4f, 2, cores::concreto);
  // A square box stands for the round basin: its sides lie 0.25 m inside the rim of radius 4.
  solid(bloco, "Fonte", c + Vec3{0, kTopo + 0.4f, 0}, {7.5f, 0.8f, 7.5f}, game::camadas::kDefault);
  int n = 0;
  for (float x : {-16.0f, -9.0f, 9.0f, 16.0f})
    for (float z : {-16.0f, -9.0f, 9.0f, 16.0f}) {
      // Height cycles through 6, 7.5 and 9 m while pines and round trees alternate. Nothing is
      // drawn at random, so the park leaves the generator as it was for the blocks that follow.
      arvore(bloco, v, c + Vec3{x, kTopo, z}, 6 + (n % 3) * 1.5f, n % 2 == 0);
      ++n;
    }
  // The benches stand lengthwise along the paths, with their centres 1.5 m from the path's edge.
  for (float s : {-1.0f, 1.0f}) {
    banco(v, c + Vec3{s * 6, kTopo, 3.5f}, 0);
    banco(v, c + Vec3{3.5f, kTopo, s * 6}, 90);
  }
}

void pistaDeManobras(Entity& bloco, Visual& v, Vec3 c) {
  const float lado = kLadoQuarteirao - 2 * kCalcada;
  v.flat(c + Vec3{0, kTopo + 0.01f, 0}, lado, lado, cores::concreto);
  struct Rampa { Vec3 at; Vec3 tamanho; float yaw; };
  // tamanho is measured before turning: the ramp of 6 by 5 m at yaw 90 covers 5 m along x and 6 m
  // along z. At yaw 0 the slope rises toward +z, at 180 toward -z.
  const Rampa rampas[] = {
      {{-12, 0, -14}, {8, 1.5f, 8}, 0},    {{12, 0, -12}, {10, 3, 14}, 0},   {{-14, 0, 12}, {6, 2.5f, 5}, 90},
      {{8, 0, 10}, {6, 1.2f, 5}, 180},     {{8, 0, 18}, {6, 1.2f, 5}, 0},
  };
  int n = 0;
  for (const Rampa& r : rampas) {
    // A wedge is placed by its centre, so half its height is added to rest it on the sidewalk: a 3
    // m ramp is centred at y 1.65.
    const Vec3 meio = c + r.at + Vec3{0, kTopo + r.tamanho.y * kMeio, 0};
    v.wedge(meio, r.tamanho, Color::rgb(190, 190, 185), r.yaw);
    // ramp takes no layer, so it is set here. The collider gets the same centre, size and yaw as
    // the wedge drawn above.
    ramp(bloco, "Rampa" + std::to_string(n++), meio, r.tamanho, r.yaw).layer = game::camadas::kFloor;
  }
  const Vec3 caixa = c + Vec3{-2, kTopo + 0.5f, 0};
  v.box(caixa, {8, 1, 6}, Color::rgb(170, 80, 60));
  solid(bloco, "Caixote", caixa, {8, 1, 6}, game::camadas::kFloor);
}

// A house with a pitched roof, a garden and a fence.
void casa(Entity& bloco, Visual& v, Vec3 c) {
  const float lado = kLadoQuarteirao - 2 * kCalcada;
  v.flat(c + Vec3{0, kTopo + 0.01f, 0}, lado, lado, cores::grama);
  // The body covers z 1 to 11 from the block's centre, with its front wall at 1; the door and
  // windows at 0.97 stand slightly out of that wall.
  const Vec3 corpo = c + Vec3{0, kTopo + 2.5f, 6};
  v.box(corpo, {12, 5, 10}, Color::rgb(250, 235, 200));
  // Two wedges rise toward each other and meet in a ridge at z 6, over the middle of the body.
  // Their base is at 5 m, the top of the walls, so both must move if the body's height changes.
  v.wedge(c + Vec3{0, kTopo + 6.25f, 3.5f}, {12.6f, 2.5f, 5.2f}, Color::rgb(180, 70, 50), 0);
  v.wedge(c + Vec3{0, kTopo + 6.25f, 8.5f}, {12.6f, 2.5f, 5.2f}, Color::rgb(180, 70, 50), 180);
  v.box(c + Vec3{0, kTopo + 1.1f, 0.97f}, {1.4f, 2.2f, 0.1f}, cores::madeira);
  for (float x : {-3.5f, 3.5f}) v.box(c + Vec3{x, kTopo + 2.8f, 0.97f}, {1.8f, 1.4f, 0.1f}, cores::vidro);
  // Covers the walls up to 5 m; the roof and the fence are visual.
  solid(bloco, "Casa", corpo, {12, 5, 10}, game::camadas::kDefault);
  for (float s : {-1.0f, 1.0f}) v.box(c + Vec3{s * (lado * kMeio), kTopo + 0.5f, 0}, {0.15f, 1, lado}, Color::white());
  arvore(bloco, v, c + Vec3{-14, kTopo, -10}, 7, false);
  arvore(bloco, v, c + Vec3{14, kTopo, 14}, 8, true);
}

// The luxury house: two floors, a pool and palm trees.
void casaDeLuxo(Entity& bloco, Visual& v, Vec3 c) {
  const float lado = kLadoQuarteirao - 2 * kCalcada;
  v.flat(c + Vec3{0, kTopo + 0.01f, 0}, lado, lado, cores::grama);
  // The ground floor reaches 4 m and the upper one starts there: its centre at 5.5 less half of 3
  // is 4.
  const Vec3 terreo = c + Vec3{-4, kTopo + 2, 8}, superior = c + Vec3{-1, kTopo + 5.5f, 9};
  v.box(terreo, {22, 4, 12}, Color::white());
  v.box(superior, {16, 3, 10}, Color::rgb(235, 235, 230));
  v.box(superior + Vec3{0, 1.6f, 0}, {17, 0.25f, 11}, Color::rgb(60, 60, 65));
  v.box(terreo + Vec3{0, 0.4f, -6.05f}, {18, 2.4f, 0.1f}, cores::vidro);
  v.box(superior + Vec3{0, 0, -5.05f}, {13, 1.8f, 0.1f}, cores::vidro);
  // One box spans both floors, from 0 to 7.5 m, on the ground floor's larger footprint, so the
  // space beside the narrower upper floor is solid too.
  solid(bloco, "CasaLuxo", terreo + Vec3{0, 1.75f, 0}, {22, 7.5f, 12}, game::camadas::kDefault);
  v.box(c + Vec3{4, kTopo + 0.05f, -8}, {12, 0.1f, 6}, Color::rgb(235, 230, 220));
  // The pool is a water surface 0.02 m above its paved slab, with no hollow and no collider.
  v.flat(c + Vec3{4, kTopo + 0.12f, -8}, 10, 4.5f, Color::rgb(60, 190, 230));
  for (float x : {-14.0f, -8.0f, 14.0f}) {
    v.cylinder(c + Vec3{x, kTopo + 3.5f, -14}, 0.22f, 7, cores::tronco);
    // Three crossed planks, 60 degrees apart, make a crown with six leaves.
    for (float yaw : {0.0f, 60.0f, 120.0f}) v.box(c + Vec3{x, kTopo + 7, -14}, {4.5f, 0.12f, 0.8f}, cores::folha, yaw);
    solid(bloco, "Palmeira", c + Vec3{x, kTopo + 3.5f, -14}, {0.45f, 7, 0.45f}, game::camadas::kDefault);
  }
}

// The apartment tower with balconies.
void apartamento(Entity& bloco, Visual& v, Vec3 c, engine::Random& sorte) {
  const Vec3 base = c + Vec3{0, kTopo, 4};
  // The fixed colour saves the facade draw, but predio still takes its two roof draws from the
  // shared generator.
  predio(bloco, v, base, {20, 42, 18}, Color::rgb(230, 210, 180), sorte, "Apartamento");
  // Balconies stand at every second storey, from 4 to 36 m in steps of 6.4. They are 1.2 m deep
  // and centred at -9.6, so they start at the front wall at -9.
  for (float y = 4; y < 42; y += kAndar * 2)
    v.box(base + Vec3{0, y, -9.6f}, {16, 0.25f, 1.2f}, Color::rgb(200, 200, 200));
  v.box(base + Vec3{0, 1.2f, -9.05f}, {3, 2.4f, 0.1f}, cores::vidro);
}

// The car shop: a glass showroom at the back, a forecourt for the cars on show and flags.
void concessionaria(Entity& bloco, Visual& v, Vec3 c) {
  const float lado = kLadoQuarteirao - 2 * kCalcada;
  v.flat(c + Vec3{0, kTopo + 0.01f, 0}, lado, lado, Color::rgb(205, 205, 210));
  const Vec3 loja = c + Vec3{0, kTopo + 3.5f, 10};
  v.box(loja, {30, 7, 16}, cores::vidro);
  v.box(loja + Vec3{0, 3.7f, 0}, {31, 0.6f, 17}, Color::rgb(230, 40, 40));
  solid(bloco, "Loja", loja, {30, 7, 16}, game::camadas::kDefault);
  // The poles leave the middle 24 m of the front open for the forecourt. A flag is 1.6 m wide and
  // shifted by 0.8, so its edge meets the pole.
  for (float x : {-18.0f, -12.0f, 12.0f, 18.0f}) {
    v.cylinder(c + Vec3{x, kTopo + 4, -19}, 0.08f, 8, cores::metal);
    v.box(c + Vec3{x + 0.8f, kTopo + 7.2f, -19}, {1.6f, 1, 0.05f}, Color::rgb(230, 40, 40));
  }
}

// Street lamps at the corners of the sidewalk, with a bin beside one of them.
void mobiliario(Entity& bloco, Visual& v, Vec3 c) {
  // 23.8 m from the centre, which puts the poles 1.2 m inside the kerb.
  const float canto = kLadoQuarteirao * kMeio - 1.2f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      const Vec3 pe = c + Vec3{sx * canto, kTopo, sz * canto};
      v.cylinder(pe + Vec3{0, 3, 0}, 0.1f, 6, cores::metal);
      // -sx points the arm from the pole toward the block's middle, so the lamp hangs over the
      // sidewalk, not the road.
      v.box(pe + Vec3{-sx * 0.6f, 6, 0}, {1.3f, 0.12f, 0.2f}, cores::metal);
      v.box(pe + Vec3{-sx * 1.1f, 5.9f, 0}, {0.4f, 0.15f, 0.3f}, Color::rgb(255, 240, 190));
      solid(bloco, "Poste", pe + Vec3{0, 3, 0}, {0.25f, 6, 0.25f}, game::camadas::kDefault);
    }
  v.cylinder(c + Vec3{canto - 2, kTopo + 0.5f, -canto}, 0.3f, 1, Color::rgb(40, 120, 60));
  v.box(c + Vec3{-canto + 2.5f, kTopo + 0.4f, canto}, {0.3f, 0.8f, 0.3f}, Color::rgb(200, 30, 30));
}

}  // namespace

// Blocks are built column by column, and this order decides which random draws a block receives. A
// block gets its sidewalk, then its contents, then the street furniture.
void construirQuarteiroes(Entity& cidade, engine::Random& sorte) {
  Entity& todos = group(cidade.world(), &cidade, "Quarteiroes");
  for (int col = 0; col < kColunas; ++col)
    for (int lin = 0; lin < kLinhas; ++lin) {
      const Vec3 c = centroDoQuarteirao(col, lin);
      Entity& bloco = group(cidade.world(), &todos, "Quarteirao" + std::to_string(col) + "_" + std::to_string(lin));
      // A fresh Visual per block gives the block its own mesh.
      Visual v;
      v.box(c + Vec3{0, kTopo * kMeio, 0}, {kLadoQuarteirao, kTopo, kLadoQuarteirao}, cores::meioFio);
      v.flat(c + Vec3{0, kTopo + 0.005f, 0}, kLadoQuarteirao - 0.6f, kLadoQuarteirao - 0.6f, cores::calcada);
      solid(bloco, "Calcada", c + Vec3{0, kTopo * kMeio, 0}, {kLadoQuarteirao, kTopo, kLadoQuarteirao}, game::camadas::kFloor);
      // There is no default case: a new Uso without a case here would give a block with just its
      // sidewalk and street furniture.
      switch (usoDoQuarteirao(col, lin)) {
        case Uso::Predios: quarteiraoDePredios(bloco, v, c, sorte); break;
        case Uso::Parque: parque(bloco, v, c); break;
        case Uso::Pista: pistaDeManobras(bloco, v, c); break;
        case Uso::Casa: casa(bloco, v, c); break;
        case Uso::CasaLuxo: casaDeLuxo(bloco, v, c); break;
        case Uso::Apartamento: apartamento(bloco, v, c, sorte); break;
        case Uso::Concessionaria: concessionaria(bloco, v, c); break;
      }
      mobiliario(bloco, v, c);
      // Has to come after the other parts, since the mesh holds what was added before this call.
      v.emit(bloco, "Visual");
    }
}

}  // namespace content::cidade
