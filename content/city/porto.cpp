// The harbour on the south shore: the quay with warehouses, containers and a
// crane, wooden piers out over the sea, moored boats and a lighthouse.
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

constexpr float kPierComprimento = 80, kPierLargura = 8, kPierAltura = 0.4f;
constexpr float kPiers[] = {-180, -100, -20, 60};

// meio is the centre of the hull. The 3 m bow continues it at +z and is turned by 180 degrees so
// that its high side meets the hull. The collider covers the hull alone, not the bow or cabin.
void barco(Entity& porto, Visual& v, Vec3 meio, Vec3 tamanho, Color casco, const std::string& nome) {
  v.box(meio, tamanho, casco);
  v.wedge(meio + Vec3{0, 0, tamanho.z * 0.5f + 1.5f}, {tamanho.x, tamanho.y, 3}, casco, 180);
  v.box(meio + Vec3{0, tamanho.y * 0.5f + 1.2f, -tamanho.z * 0.15f}, {tamanho.x * 0.6f, 2.4f, tamanho.z * 0.35f}, Color::white());
  solid(porto, nome, meio, tamanho, game::camadas::kFloor);
}

}  // namespace

void construirPorto(Entity& cidade, engine::Random& sorte) {
  Entity& porto = group(cidade.world(), &cidade, "Porto");
  Visual v;
  // The quay runs from x -235 to 150 and, with fundo 55, from z -150 to -95.
  const float x0 = kRuasX.front() - 25, x1 = kRuasX.back();
  const float fundo = kCaisNorte - kIlhaSul;
  v.flat({(x0 + x1) * 0.5f, 0.015f, (kCaisNorte + kIlhaSul) * 0.5f}, x1 - x0, fundo, cores::concreto);
  v.box({(x0 + x1) * 0.5f, 0.3f, kIlhaSul + 0.4f}, {x1 - x0, 0.6f, 0.8f}, Color::rgb(230, 200, 40));

  // Warehouses along the back of the quay, containers in stacks in front of them.
  int n = 0;
  // With these limits x takes -215, -145, -75, -5 and 65, so n leaves the loop as 5.
  for (float x = x0 + 20; x < x1 - 20; x += 70) {
    const Vec3 meio{x, 5, kCaisNorte - 14};
    v.box(meio, {34, 10, 16}, n % 2 ? Color::rgb(150, 160, 170) : Color::rgb(170, 120, 90));
    v.box(meio + Vec3{0, 5.3f, 0}, {35, 0.6f, 17}, cores::metal);
    v.box(meio + Vec3{0, -1.5f, -8.05f}, {10, 7, 0.1f}, Color::rgb(80, 80, 85));
    solid(porto, "Armazem" + std::to_string(n++), meio, {34, 10, 16}, game::camadas::kDefault);
  }
  const Color cores_[] = {Color::rgb(200, 60, 40), Color::rgb(40, 110, 180), Color::rgb(230, 170, 30), Color::rgb(60, 150, 80)};
  for (int i = 0; i < 6; ++i) {
    const int altura = 1 + sorte.range(0, 3);
    const Vec3 base{x0 + 45 + i * 45.0f, 0, kCaisNorte - 36};
    for (int k = 0; k < altura; ++k)
      v.box(base + Vec3{0, 1.3f + k * 2.6f, 0}, {12, 2.6f, 2.5f}, cores_[(i + k) % 4]);
    // One collider covers the whole stack: three containers give a box 7.8 m high centred at 3.9
    // m.
    solid(porto, "Conteineres" + std::to_string(i), base + Vec3{0, altura * 1.3f, 0}, {12, altura * 2.6f, 2.5f},
          game::camadas::kDefault);
  }
  // A harbour crane over the quay edge.
  const Vec3 guindaste{20, 0, kIlhaSul + 8};
  for (float sx : {-3.0f, 3.0f})
    for (float sz : {-3.0f, 3.0f}) v.box(guindaste + Vec3{sx, 9, sz}, {0.8f, 18, 0.8f}, Color::rgb(230, 120, 30));
  // The boom is centred 8 m seaward of the legs and is 36 m long, so it spans z -168 to -132 and
  // reaches 18 m past the shore.
  v.box(guindaste + Vec3{0, 18.5f, -8}, {2, 1.6f, 36}, Color::rgb(230, 120, 30));
  v.box(guindaste + Vec3{0, 16, 6}, {5, 4, 5}, cores::metal);
  // A single box encloses the four legs, so the space between them is blocked too.
  solid(porto, "Guindaste", guindaste + Vec3{0, 9, 0}, {7, 18, 7}, game::camadas::kDefault);

  // The piers: decks out over the water, posts below, bollards on top; boats alongside.
  for (float x : kPiers) {
    // Half the thickness is taken off so that the deck's top lies at y = 0, level with the ground.
    const Vec3 deck{x, -kPierAltura * 0.5f + 0.0f, kIlhaSul - kPierComprimento * 0.5f};
    v.box(deck, {kPierLargura, kPierAltura, kPierComprimento}, cores::madeira);
    // Pairs of posts start 6 m from the shore and repeat every 10 m, from z -156 to -226.
    for (float z = kIlhaSul - 6; z > kIlhaSul - kPierComprimento; z -= 10)
      for (float s : {-1.0f, 1.0f}) {
        v.cylinder({x + s * (kPierLargura * 0.5f - 0.3f), -2, z}, 0.25f, 4, cores::tronco);
        v.cylinder({x + s * (kPierLargura * 0.5f - 0.5f), 0.3f, z}, 0.2f, 0.6f, cores::metal);
      }
    // n goes on from the warehouses and is raised right after naming the pier, so the first pier
    // is Pier5 and its boat Barco6.
    solid(porto, "Pier" + std::to_string(n++), deck, {kPierLargura, kPierAltura, kPierComprimento}, game::camadas::kFloor);
    // The hull is 5 m wide and centred 8 m from the pier's middle, which leaves 1.5 m of water
    // beside the deck. Its bottom is at y -2.1, 0.6 m under the sea's surface.
    barco(porto, v, {x + kPierLargura * 0.5f + 4, kNivelDoMar + 0.6f, kIlhaSul - 40}, {5, 2.4f, 16},
          sorte.value() < 0.5f ? Color::white() : Color::rgb(30, 70, 140), "Barco" + std::to_string(n));
  }
  // The lighthouse at the end of the breakwater.
  const Vec3 farol{kRuasX.back() + 40, 0, kIlhaSul - 30};
  // Spans z -188 to -148, overlapping the island by 2 m so that the breakwater joins the shore,
  // with its top at y = 0.
  v.box(farol + Vec3{0, -1.5f, 12}, {8, 3, 40}, Color::rgb(120, 120, 115));
  solid(porto, "Quebramar", farol + Vec3{0, -1.5f, 12}, {8, 3, 40}, game::camadas::kFloor);
  for (int i = 0; i < 6; ++i)
    v.cylinder(farol + Vec3{0, 1 + i * 2.5f + 1.25f, 0}, 2.2f - i * 0.15f, 2.5f, i % 2 ? Color::rgb(220, 40, 40) : Color::white());
  v.cylinder(farol + Vec3{0, 17.5f, 0}, 1.4f, 2, Color::rgb(255, 240, 160));
  // The box keeps the width of the lowest section, 4.4 m, up the whole height although the tower
  // narrows.
  solid(porto, "Farol", farol + Vec3{0, 9.5f, 0}, {4.4f, 19, 4.4f}, game::camadas::kDefault);
  v.emit(porto, "Visual");
}

}  // namespace content::cidade
