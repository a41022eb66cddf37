// The airfield on the east side: a runway with its markings, a taxiway, an
// apron in front of three hangars with room for the planes, helipads for the
// helicopters, the control tower and a windsock.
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
const Color kPistaCor = Color::rgb(45, 47, 52);
}

void construirAeroporto(Entity& cidade) {
  Entity& aero = group(cidade.world(), &cidade, "Aeroporto");
  Visual v;
  const float comprimento = kPistaNorte - kPistaSul;
  v.flat({kPistaX, 0.02f, (kPistaNorte + kPistaSul) * 0.5f}, kPistaLargura, comprimento, kPistaCor);
  for (float z = kPistaSul + 30; z < kPistaNorte - 30; z += 20) v.flat({kPistaX, 0.03f, z}, 0.8f, 10, cores::faixa);
  for (float z : {kPistaSul + 8, kPistaNorte - 8})
    for (int i = -5; i <= 5; ++i)
      if (i != 0) v.flat({kPistaX + i * 2.4f, 0.03f, z}, 1.2f, 10, cores::faixa);
  for (float z = kPistaSul; z <= kPistaNorte; z += 30)
    for (float s : {-1.0f, 1.0f}) v.box({kPistaX + s * (kPistaLargura * 0.5f + 1), 0.15f, z}, {0.4f, 0.3f, 0.4f}, Color::rgb(250, 220, 80));

  // Apron and taxiway.
  v.flat({235, 0.02f, 10}, 100, 150, Color::rgb(120, 122, 125));
  v.flat({300, 0.02f, 60}, 40, 12, kPistaCor);
  v.flat({300, 0.025f, 60}, 40, 0.3f, cores::faixaAmarela);

  // Hangars along the west edge of the apron, open toward the apron.
  int n = 0;
  for (float z : {-40.0f, 10.0f, 60.0f}) {
    const Vec3 meio{197, 6, z};
    v.box(meio, {14, 12, 36}, Color::rgb(200, 205, 210));
    v.cylinder(meio + Vec3{0, 6, 0}, 7, 0.6f, Color::rgb(170, 175, 180));
    v.box(meio + Vec3{7.05f, -1, 0}, {0.1f, 10, 30}, Color::rgb(60, 65, 75));
    solid(aero, "Hangar" + std::to_string(n++), meio, {14, 12, 36}, game::camadas::kDefault);
  }

  // Helipads north of the apron.
  for (float x : {205.0f, 235.0f, 265.0f}) {
    const Vec3 pad{x, 0.1f, 140};
    v.box(pad, {16, 0.2f, 16}, Color::rgb(90, 92, 96));
    v.box(pad + Vec3{0, 0.11f, 0}, {0.9f, 0.02f, 7}, cores::faixa);
    v.box(pad + Vec3{-2, 0.11f, 0}, {0.9f, 0.02f, 7}, cores::faixa);
    v.box(pad + Vec3{2, 0.11f, 0}, {0.9f, 0.02f, 7}, cores::faixa);
    v.box(pad + Vec3{0, 0.11f, 0}, {4.9f, 0.02f, 0.9f}, cores::faixa);
    solid(aero, "Heliponto" + std::to_string(n++), pad, {16, 0.2f, 16}, game::camadas::kFloor);
  }

  // Control tower and windsock.
  const Vec3 torre{280, 0, 120};
  v.cylinder(torre + Vec3{0, 9, 0}, 2.5f, 18, Color::rgb(225, 225, 220));
  v.cylinder(torre + Vec3{0, 20, 0}, 4.5f, 4, cores::vidro);
  v.cylinder(torre + Vec3{0, 22.3f, 0}, 5, 0.6f, cores::metal);
  solid(aero, "Torre", torre + Vec3{0, 11.3f, 0}, {9, 22.6f, 9}, game::camadas::kDefault);
  const Vec3 biruta{kPistaX - 30, 0, kPistaNorte - 40};
  v.cylinder(biruta + Vec3{0, 3, 0}, 0.08f, 6, cores::metal);
  v.cone(biruta + Vec3{0.9f, 5.8f, 0}, 0.4f, 2, Color::rgb(245, 120, 30));
  v.emit(aero, "Visual");
}

}  // namespace content::cidade
