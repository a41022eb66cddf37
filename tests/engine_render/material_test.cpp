/*
 * Checks how renderers share materials and meshes, how material properties are looked up, and how
 * freed GPU resources are reported. An InstancedRef reads through to the shared object until its
 * first edit, which gives it a private copy that later edits reuse and setShared discards. Mesh
 * copies take a new GPU id, and the release queue hands such ids back to a backend once tracking
 * is on.
 */
#include <gtest/gtest.h>

#include "engine/render/gpu_resource.h"
#include "engine/render/material.h"
#include "engine/render/mesh_generators.h"

namespace engine {
namespace {

TEST(MaterialInstancing, FirstWriteCopiesForThatRendererOnly) {
  auto shared = std::make_shared<Material>(colors::red, "Paint");
  shared->setFloat("_Emission", 0.0f);
  InstancedRef<Material> a(shared), b(shared);

  // Reading never copies.
  EXPECT_EQ(a.get(), shared.get());
  EXPECT_FALSE(a.instanced());

  a.edit().setFloat("_Emission", 1.0f);
  a.edit().color = colors::blue;
  EXPECT_TRUE(a.instanced());
  EXPECT_NE(a.get(), shared.get());
  EXPECT_EQ(a.get()->name, "Paint") << "the copy starts as the shared material";
  EXPECT_EQ(a.get()->getFloat("_Emission"), 1.0f);
  EXPECT_EQ(a.get()->color, colors::blue);
  // The shared material and the other renderer are untouched.
  EXPECT_EQ(shared->getFloat("_Emission"), 0.0f);
  EXPECT_EQ(shared->color, colors::red);
  EXPECT_EQ(b.get(), shared.get());

  // A second write goes to the same copy.
  Material* first = &a.edit();
  // Comparing addresses shows that the second edit makes no new copy; a fresh one would also leave
  // earlier references pointing at the old material.
  EXPECT_EQ(&a.edit(), first);

  // Writing the shared material reaches every renderer still sharing it.
  shared->color = colors::green;
  EXPECT_EQ(b.get()->color, colors::green);
  EXPECT_EQ(a.get()->color, colors::blue);

  // Assigning a material drops the private copy.
  auto other = std::make_shared<Material>(Color::white());
  a.setShared(other);
  EXPECT_FALSE(a.instanced());
  EXPECT_EQ(a.get(), other.get());
}

TEST(MaterialInstancing, WriteWithNothingSharedMakesADefault) {
  InstancedRef<Material> r;
  EXPECT_EQ(r.get(), nullptr);
  // Editing an empty reference creates the material instead of dereferencing null.
  r.edit().color = Color::black();
  ASSERT_NE(r.get(), nullptr);
  EXPECT_EQ(r.get()->shading, Shading::Lit);
}

TEST(MaterialInstancing, MeshCopiesAreSeparateGpuResources) {
  auto shared = std::make_shared<Mesh>(meshes::box());
  InstancedRef<Mesh> r(shared);
  // The vertices are copied out, changed and set back through edit(), which makes the private copy
  // before the write; the shared mesh keeps its first corner.
  std::vector<Vec3> v = r.get()->vertices();
  v[0] = {9, 9, 9};
  r.edit().setVertices(v);
  EXPECT_NE(r.get()->gpuId(), shared->gpuId());
  EXPECT_NE(shared->vertices()[0], (Vec3{9, 9, 9}));
}

TEST(Material, PropertiesByName) {
  Material m;
  EXPECT_EQ(m.getFloat("_Glossiness", 0.5f), 0.5f);
  EXPECT_FALSE(m.hasFloat("_Glossiness"));
  m.setFloat("_Glossiness", 0.2f);
  EXPECT_TRUE(m.hasFloat("_Glossiness"));
  EXPECT_EQ(m.getFloat("_Glossiness", 0.5f), 0.2f);

  // "_Color" and "_EmissionColor" write the material's own fields, while other names are stored
  // and read back by name. A missing colour reads as clear.
  m.setColor("_Color", colors::yellow);
  EXPECT_EQ(m.color, colors::yellow);
  m.setColor("_EmissionColor", colors::red);
  EXPECT_EQ(m.emission, colors::red);
  m.setColor("_Tint", colors::blue);
  EXPECT_EQ(m.getColor("_Tint"), colors::blue);
  EXPECT_EQ(m.getColor("_Missing"), Color::clear());
  EXPECT_FALSE(m.hasColor("_Missing"));
}

TEST(Material, EmissionScalesWithTheEmissionFloat) {
  Material m;
  m.emission = Color{1, 0.5f, 0};
  EXPECT_EQ(m.effectiveEmission(), (Color{1, 0.5f, 0, 1})) << "unset means full";
  m.setFloat("_Emission", 0.5f);
  // The float multiplies the colour channels and leaves alpha at 1: 0.5 x 0.5 = 0.25 for green.
  EXPECT_EQ(m.effectiveEmission(), (Color{0.5f, 0.25f, 0, 1}));
  m.setFloat("_Emission", 0.0f);
  EXPECT_EQ(m.effectiveEmission(), (Color{0, 0, 0, 1}));
}

TEST(GpuRelease, QueuedOnlyWhileABackendTracks) {
  // The queue is shared by the whole process, so whatever earlier tests left in it is drained
  // first.
  takeReleasedGpuResources();
  uint64_t id = 0;
  { Mesh m; id = m.gpuId(); }
  EXPECT_TRUE(takeReleasedGpuResources().empty()) << "headless: nothing piles up";
  setGpuReleaseTracking(true);
  { RenderTarget t(2, 2); id = t.gpuId(); }
  const std::vector<uint64_t> released = takeReleasedGpuResources();
  // Switched off before the assertion, which could leave the test early and let tracking leak into
  // later ones.
  setGpuReleaseTracking(false);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0], id);
}

}  // namespace
}  // namespace engine
