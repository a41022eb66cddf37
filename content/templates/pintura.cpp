/*
 * Recolours a car by copying its body mesh and rewriting the vertex colours that pass a red test,
 * then keeps the copy in a cache for later cars. Each table colour also becomes a template that
 * builds the standard car and repaints it. The name list and the registration walk the same table
 * and join the same prefix and suffix, so the two must change together.
 */
#include "content/templates/pintura.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "content/templates/carro_rede.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace content {

using engine::Color;

namespace {

struct Cor {
  const char* nome;
  Color cor;
};

const Cor kCores[] = {
    {"Azul", Color::rgb(40, 90, 200)},     {"Amarelo", Color::rgb(240, 200, 40)}, {"Verde", Color::rgb(40, 150, 80)},
    {"Preto", Color::rgb(28, 28, 32)},     {"Prata", Color::rgb(185, 190, 198)},  {"Laranja", Color::rgb(240, 120, 30)},
};

// The standard body's paint: strong red, the rest (glass, trim) stays.
bool ehPintura(Color c) { return c.r > 0.5f && c.g < 0.3f && c.b < 0.3f; }

}  // namespace

void repintar(engine::Entity& carro, Color cor) {
  engine::Entity* corpo = carro.child("Carroceria");
  auto* r = corpo ? corpo->get<engine::MeshRenderer>() : nullptr;
  if (!r || !r->mesh()) return;
  // One body per colour for the whole game. Scenes may build in the background
  // while the main thread instantiates, so the cache is guarded.
  static std::mutex guarda;
  static std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Mesh>> corpos;
  const std::lock_guard<std::mutex> trava(guarda);
  // The key is the colour alone, so the first body seen in a colour supplies the mesh for every
  // later one: callers must pass bodies of the same shape, still in their original red.
  auto& m = corpos[{cor.r, cor.g, cor.b, cor.a}];
  if (!m) {
    m = std::make_shared<engine::Mesh>(*r->mesh());
    std::vector<Color> cores = m->colors();
    for (Color& c : cores)
      if (ehPintura(c)) c = cor;
    m->setColors(std::move(cores));
  }
  // Entries are never erased, so a painted mesh outlives the cars that use it.
  r->setSharedMesh(m);
}

const std::vector<std::string>& modelosCarroCidade() {
  static const std::vector<std::string> nomes = [] {
    std::vector<std::string> out = {kCarroRede};
    for (const Cor& c : kCores) out.push_back(std::string(kCarroRede) + c.nome);
    return out;
  }();
  return nomes;
}

void registerCoresCarro(engine::Engine& e) {
  // The lambda copies the colour, so a template does not refer back to the loop variable.
  for (const Cor& c : kCores)
    e.templates.add(std::string(kCarroRede) + c.nome, [cor = c.cor](engine::Entity& root) {
      buildCarroRede(root);
      repintar(root, cor);
    });
}

}  // namespace content
