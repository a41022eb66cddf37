/*
 * Builds a character's body out of coloured boxes and discs. An index picks an Aparencia, whose
 * colours and hair style shape the head, torso, arm and leg models; construirModelo bakes each
 * into one mesh and hangs it on its own entity under "Modelo". Each entity's origin is a joint, so
 * turning it swings the limb from the hip or shoulder. The unit meshes and the material are shared
 * by all characters.
 */
#include "content/characters/aparencia.h"

#include <array>
#include <memory>

#include "content/scenes/scenes.h"
#include "engine/core/world.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"

namespace content {

using engine::Color;
using engine::Entity;
using engine::Model;
using engine::Vec3;

namespace {

// Indexed by character number; entry 0 is also the fallback for a bad index. The last two numbers
// are height and width factors, and the hair colour also paints the cap or hat.
const std::array<Aparencia, kPersonagens> kAparencias = {{
    {"Lucas: slim, blue shirt, jeans, short brown hair", Color::rgb(241, 194, 160), Color::rgb(40, 110, 220),
     Color::rgb(40, 60, 110), Color::rgb(240, 240, 240), Color::rgb(95, 60, 30), Cabelo::Curto, 1.0f, 1.0f},
    {"Bruno: broad, red shirt, dark trousers, red cap", Color::rgb(120, 80, 55), Color::rgb(210, 40, 40),
     Color::rgb(45, 45, 50), Color::rgb(25, 25, 25), Color::rgb(230, 30, 30), Cabelo::Bone, 0.97f, 1.22f},
    {"Ana: tall, green jacket, grey trousers, long black hair", Color::rgb(200, 150, 110), Color::rgb(40, 160, 80),
     Color::rgb(120, 120, 130), Color::rgb(150, 60, 40), Color::rgb(20, 20, 25), Cabelo::Longo, 1.06f, 0.9f},
    {"Ze: sturdy, yellow shirt, brown trousers, straw hat", Color::rgb(225, 170, 120), Color::rgb(250, 210, 40),
     Color::rgb(110, 70, 40), Color::rgb(70, 45, 25), Color::rgb(220, 190, 110), Cabelo::Chapeu, 0.95f, 1.1f},
}};

std::shared_ptr<engine::Mesh> cubo() {
  static const auto mesh = std::make_shared<engine::Mesh>(engine::meshes::box());
  return mesh;
}
// Diameter 1 and height 1, so the scale given to a piece is its real size, as with the cube.
std::shared_ptr<engine::Mesh> disco() {
  static const auto mesh = std::make_shared<engine::Mesh>(engine::meshes::cylinder(0.5f, 1, 14));
  return mesh;
}
// White for every part, as the colours come from the pieces baked into the mesh.
std::shared_ptr<engine::Material> material() {
  static const auto m = std::make_shared<engine::Material>(Color::white(), "Personagem");
  return m;
}

// `joint` is relative to the parent, and the model's pieces are relative to the joint. Baking
// leaves one renderer per part instead of one per piece; each call makes a new mesh.
Entity& parte(Entity& parent, const char* name, Vec3 joint, const Model& model) {
  Entity& e = parent.world().create(name, &parent);
  e.transform().setLocalPosition(joint);
  e.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(model.bake()), material());
  return e;
}

Model cabeca(const Aparencia& a) {
  Model m;
  m.add("Rosto", cubo(), {0, 0.17f, 0}, a.pele, {0.3f, 0.32f, 0.3f});
  m.add("Pescoco", cubo(), {0, 0.02f, 0}, a.pele, {0.14f, 0.08f, 0.14f});
  // The face's front is at z = 0.15. Centred at 0.151 and 0.01 thick, the eyes stand out by 0.006,
  // so they are not buried in it; the mouth does the same.
  for (float x : {-0.07f, 0.07f}) m.add("Olho", cubo(), {x, 0.2f, 0.151f}, Color::rgb(30, 30, 40), {0.05f, 0.05f, 0.01f});
  m.add("Boca", cubo(), {0, 0.09f, 0.151f}, Color::rgb(150, 70, 60), {0.1f, 0.025f, 0.01f});
  // There is no default: a style not listed here gives a bare head.
  switch (a.estilo) {
    case Cabelo::Curto:
      m.add("Topo", cubo(), {0, 0.35f, -0.01f}, a.cabelo, {0.32f, 0.07f, 0.32f});
      m.add("Nuca", cubo(), {0, 0.25f, -0.145f}, a.cabelo, {0.32f, 0.16f, 0.04f});
      break;
    case Cabelo::Bone:
      m.add("Copa", cubo(), {0, 0.36f, 0}, a.cabelo, {0.33f, 0.1f, 0.33f});
      m.add("Aba", cubo(), {0, 0.32f, 0.22f}, a.cabelo, {0.3f, 0.025f, 0.16f});
      m.add("Botao", cubo(), {0, 0.42f, 0}, Color::white(), {0.05f, 0.03f, 0.05f});
      break;
    case Cabelo::Longo:
      m.add("Topo", cubo(), {0, 0.35f, -0.01f}, a.cabelo, {0.33f, 0.08f, 0.33f});
      m.add("Costas", cubo(), {0, 0.08f, -0.16f}, a.cabelo, {0.33f, 0.52f, 0.05f});
      for (float x : {-0.16f, 0.16f}) m.add("Lado", cubo(), {x, 0.2f, -0.02f}, a.cabelo, {0.04f, 0.3f, 0.26f});
      break;
    case Cabelo::Chapeu:
      m.add("Aba", disco(), {0, 0.34f, 0}, a.cabelo, {0.72f, 0.03f, 0.72f});
      m.add("Copa", disco(), {0, 0.42f, 0}, a.cabelo, {0.34f, 0.15f, 0.34f});
      // Slightly wider than the crown (0.35 against 0.34), so the band shows around it.
      m.add("Fita", disco(), {0, 0.37f, 0}, Color::rgb(120, 40, 30), {0.35f, 0.04f, 0.35f});
      break;
  }
  return m;
}

Model corpo(const Aparencia& a) {
  Model m;
  m.add("Tronco", cubo(), {0, 0.38f, 0}, a.camisa, {0.48f, 0.56f, 0.26f});
  m.add("Quadril", cubo(), {0, 0.04f, 0}, a.calca, {0.44f, 0.16f, 0.24f});
  m.add("Cinto", cubo(), {0, 0.12f, 0}, Color::rgb(40, 30, 20), {0.45f, 0.04f, 0.25f});
  return m;
}

// Hangs down from the shoulder at y = 0. Sleeve and forearm overlap by 0.01, which avoids a gap
// between them.
Model braco(const Aparencia& a) {
  Model m;
  m.add("Ombro", cubo(), {0, -0.17f, 0}, a.camisa, {0.13f, 0.34f, 0.14f});
  m.add("Antebraco", cubo(), {0, -0.47f, 0}, a.pele, {0.11f, 0.28f, 0.12f});
  m.add("Mao", cubo(), {0, -0.65f, 0}, a.pele, {0.1f, 0.1f, 0.1f});
  return m;
}

Model perna(const Aparencia& a) {
  Model m;
  m.add("Coxa", cubo(), {0, -0.38f, 0}, a.calca, {0.18f, 0.76f, 0.2f});
  // The sole ends at -0.845; with the hip at 0.84 it meets the ground at the model's origin. The
  // forward shift makes the toe stick out.
  m.add("Sapato", cubo(), {0, -0.8f, 0.04f}, a.sapato, {0.19f, 0.09f, 0.29f});
  return m;
}

}  // namespace

// Any index outside 0 to kPersonagens - 1, such as -1, yields the first entry. The reference stays
// valid for the whole run.
const Aparencia& aparencia(int indice) {
  return kAparencias[static_cast<size_t>(indice >= 0 && indice < kPersonagens ? indice : 0)];
}

// The part names are the ones the animator's states use, so renaming one here leaves it
// unanimated.
Entity& construirModelo(Entity& parent, const Aparencia& a) {
  Entity& modelo = parent.world().create("Modelo", &parent);
  // Width scales x and z, height scales y, and the parts inherit both: a height of 1.06 puts the
  // hips at 0.89. The feet are near the origin, so they stay on the ground.
  modelo.transform().setLocalScale({a.largura, a.altura, a.largura});
  parte(modelo, "Corpo", {0, 0.84f, 0}, corpo(a));
  parte(modelo, "Cabeca", {0, 1.4f, 0}, cabeca(a));
  parte(modelo, "BracoE", {-0.31f, 1.38f, 0}, braco(a));
  parte(modelo, "BracoD", {0.31f, 1.38f, 0}, braco(a));
  parte(modelo, "PernaE", {-0.11f, 0.84f, 0}, perna(a));
  parte(modelo, "PernaD", {0.11f, 0.84f, 0}, perna(a));
  return modelo;
}

}  // namespace content
