// Car colours: a repaint changes the body's paint and nothing else, and every
// car of one colour shares one body.
#include <gtest/gtest.h>

#include "content/game_content.h"
#include "content/templates/carro_rede.h"
#include "content/templates/pintura.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace content {
namespace {

// Spawns the city car models from the registered content and compares the vertex colours of their
// body meshes. The first model is the reference; each later one is spawned twice, so that mesh
// addresses can show sharing and colours can be compared index by index. The helper dereferences
// each step down to the mesh, so a car must have the child, its renderer and a mesh.
const engine::Mesh& corpo(engine::Entity& carro) { return *carro.child("Carroceria")->get<engine::MeshRenderer>()->mesh(); }

TEST(Pintura, EachColourRepaintsThePaintOnlyAndCarsOfAColourShareTheirBody) {
  engine::Engine engine;
  registerGameContent(engine);
  const std::vector<std::string>& modelos = modelosCarroCidade();
  ASSERT_GE(modelos.size(), 4u);
  EXPECT_EQ(modelos.front(), kCarroRede);
  engine::Entity* vermelho = engine.instantiate(modelos[0], {}, engine::Quat::identity());
  ASSERT_NE(vermelho, nullptr);
  const std::vector<engine::Color>& original = corpo(*vermelho).colors();
  for (size_t m = 1; m < modelos.size(); ++m) {
    engine::Entity* a = engine.instantiate(modelos[m], {}, engine::Quat::identity());
    engine::Entity* b = engine.instantiate(modelos[m], {}, engine::Quat::identity());
    ASSERT_TRUE(a && b) << modelos[m];
    EXPECT_EQ(a->tag, "Carro") << "a networked city car";
    // Addresses are compared, so two separate meshes with equal contents would not pass.
    EXPECT_EQ(&corpo(*a), &corpo(*b)) << modelos[m] << ": one body per colour";
    const std::vector<engine::Color>& cores = corpo(*a).colors();
    // The loop below indexes both lists with i, so a size mismatch has to end the test here.
    ASSERT_EQ(cores.size(), original.size());
    size_t repintadas = 0, iguais = 0;
    for (size_t i = 0; i < cores.size(); ++i) {
      // Alpha is left out: a vertex that differs only there counts as unchanged.
      const bool mudou = cores[i].r != original[i].r || cores[i].g != original[i].g || cores[i].b != original[i].b;
      repintadas += mudou;
      iguais += !mudou;
    }
    EXPECT_GT(repintadas, 0u) << modelos[m];
    EXPECT_GT(iguais, 0u) << modelos[m] << ": glass and trim keep their colours";
  }
}

}  // namespace
}  // namespace content
