/*
 * Checks generated shapes, mesh edits and model baking by measuring the geometry, with no GPU
 * involved. Three helpers do most of the work: one pairs up edges to prove a surface closed, one
 * sums a signed volume that turns negative when faces are inside out, and one compares stored
 * normals with the winding. The generator tests run them on each solid, and the baking test reuses
 * them on the merged mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/render/mesh_generators.h"
#include "engine/render/model.h"

namespace engine {
namespace {

// Positions rounded to a grid, so that the corners of neighbouring faces
// (which have their own vertices) compare equal.
using Key = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so 0.50004 and 0.5 both become 5000 and small float errors do not
// split a corner.
Key key(Vec3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

// Closed: every directed edge a->b has exactly one opposite edge b->a.
bool closedSurface(const Mesh& m) {
  std::map<std::pair<Key, Key>, int> edges;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  // Triangle (0, 1, 2) adds the edges 0->1, 1->2 and 2->0; the modulo closes the loop.
  for (size_t i = 0; i < t.size(); i += 3)
    for (int e = 0; e < 3; ++e) ++edges[{key(v[t[i + e]]), key(v[t[i + (e + 1) % 3]])}];
  for (const auto& [edge, count] : edges) {
    // Neighbours with the same winding cross their common edge in opposite directions. A count of
    // two means a doubled or flipped face, and a missing opposite means a hole.
    if (count != 1) return false;
    const auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != 1) return false;
  }
  return true;
}

// Volume enclosed, positive when the triangles wind clockwise seen from outside.
float signedVolume(const Mesh& m) {
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  float vol = 0;
  // Each triangle forms a tetrahedron with the origin, and its signed volume is a sixth of the
  // triple product. On a closed surface the parts outside the shape cancel, so the origin may lie
  // anywhere.
  for (size_t i = 0; i < t.size(); i += 3) vol += dot(v[t[i]], cross(v[t[i + 1]], v[t[i + 2]])) / 6.0f;
  return vol;
}

// Each triangle's stored normals equal its face normal, cross(b - a, c - a).
bool normalsMatchWinding(const Mesh& m) {
  const auto& v = m.vertices();
  const auto& n = m.normals();
  const auto& t = m.triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    // Normalized so that the dot product below is the cosine of the angle; 0.999 allows about 2.5
    // degrees. Smooth normals shared across a curve would fail, so this suits flat-shaded meshes.
    const Vec3 face = cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).normalized();
    for (int k = 0; k < 3; ++k)
      if (dot(face, n[t[i + k]]) < 0.999f) return false;
  }
  return true;
}

// One row of the table of solids: how to build the shape, and the exact figures of the ideal solid
// it approximates.
struct SolidCase {
  const char* name;
  std::function<Mesh()> make;
  float volume;     // expected enclosed volume
  float tolerance;  // relative: faceted round shapes hold less than the true solid
  Vec3 size;        // expected bounds size
};

TEST(MeshGenerators, SolidsAreClosedWithOutwardNormalsAndTheirSize) {
  const float pi = kPi;
  // The wedge is half of its 2 x 1 x 4 box, so 4. A capsule's height includes its caps: radius 0.5
  // and height 3 leave a cylinder of length 2 plus one full ball, and at height 1 the cylinder
  // vanishes.
  const SolidCase cases[] = {
      {"box", [] { return meshes::box({2, 3, 4}); }, 24, 1e-4f, {2, 3, 4}},
      {"wedge", [] { return meshes::wedge({2, 1, 4}); }, 4, 1e-4f, {2, 1, 4}},
      {"cylinder", [] { return meshes::cylinder(1, 2, 24); }, pi * 2, 0.03f, {2, 2, 2}},
      {"cone", [] { return meshes::cone(1, 3, 24); }, pi, 0.03f, {2, 3, 2}},
      {"sphere", [] { return meshes::sphere(1, 24, 16); }, 4 * pi / 3, 0.05f, {2, 2, 2}},
      {"capsule", [] { return meshes::capsule(0.5f, 3, 16, 4); }, pi * 0.25f * 2 + 4 * pi / 3 * 0.125f, 0.05f,
       {1, 3, 1}},
      {"capsule as a ball", [] { return meshes::capsule(0.5f, 1, 16, 4); }, 4 * pi / 3 * 0.125f, 0.08f, {1, 1, 1}},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh m = c.make();
    ASSERT_TRUE(m.drawable());
    EXPECT_TRUE(closedSurface(m));
    EXPECT_TRUE(normalsMatchWinding(m));
    const float vol = signedVolume(m);
    EXPECT_GT(vol, 0) << "faces wound inside out";
    // The tolerance is relative, so it is scaled by the volume. The bound after it is one-sided
    // because facets cut inside the round surface.
    EXPECT_NEAR(vol, c.volume, c.volume * c.tolerance);
    EXPECT_LE(vol, c.volume * (1 + 1e-4f)) << "a faceted shape never holds more than the solid";
    const Vec3 s = m.bounds().size();
    EXPECT_NEAR(s.x, c.size.x, 1e-4f);
    EXPECT_NEAR(s.y, c.size.y, 1e-4f);
    EXPECT_NEAR(s.z, c.size.z, 1e-4f);
    // Centred on the origin, which the outward test below relies on: in a convex shape around the
    // origin, an outward normal never points against its own vertex.
    EXPECT_NEAR(m.bounds().center().length(), 0, 1e-4f);
    // Every face normal points away from the middle of the shape.
    for (size_t i = 0; i < m.vertexCount(); ++i) EXPECT_GE(dot(m.normals()[i], m.vertices()[i]), -1e-4f);
  }
}

TEST(MeshGenerators, FlatShapesFaceTheirSide) {
  const Mesh plane = meshes::plane(4, 2, 3);
  const Mesh quad = meshes::quad(2, 1);
  for (const auto& [m, facing] : {std::pair{&plane, Vec3::up()}, std::pair{&quad, Vec3::back()}}) {
    SCOPED_TRACE(m->name);
    ASSERT_TRUE(m->drawable());
    EXPECT_TRUE(normalsMatchWinding(*m));
    for (const Vec3& n : m->normals()) EXPECT_EQ(n, facing);
  }
  // Three divisions per side make 3 x 3 cells of two triangles each.
  EXPECT_EQ(plane.triangleCount(), 18u);
  EXPECT_EQ(plane.bounds().size(), (Vec3{4, 0, 2}));
}

TEST(Mesh, DrawableOnlyWithValidTrianglesAndParallelArrays) {
  Mesh m = meshes::quad();
  EXPECT_TRUE(m.drawable());
  Mesh badIndex = m;
  // The quad's vertices are numbered 0 to 3, so index 4 is out of range.
  badIndex.setTriangles({0, 1, 4});
  EXPECT_FALSE(badIndex.drawable());
  Mesh partial = m;
  // Two indices do not make a whole triangle.
  partial.setTriangles({0, 1});
  EXPECT_FALSE(partial.drawable());
  Mesh shortColors = m;
  // One colour for four vertices: an optional array must be empty or as long as the vertices.
  shortColors.setColors({colors::red});
  EXPECT_FALSE(shortColors.drawable());
  Mesh noExtras;
  noExtras.setVertices(m.vertices());
  noExtras.setTriangles(m.triangles());
  EXPECT_TRUE(noExtras.drawable()) << "normals, colours and UVs are optional";
  EXPECT_FALSE(Mesh{}.drawable());
}

TEST(Mesh, EditsBumpTheRevisionAndBoundsFollowVertices) {
  Mesh m = meshes::box();
  const uint64_t r0 = m.revision();
  std::vector<Vec3> v = m.vertices();
  for (Vec3& p : v) p = p * 2.0f;
  m.setVertices(v);
  EXPECT_GT(m.revision(), r0);
  // The unit box doubled about its centre; the bounds were refreshed by setVertices without a
  // separate call.
  EXPECT_EQ(m.bounds().size(), (Vec3{2, 2, 2}));
  const Mesh copy = m;
  EXPECT_NE(copy.gpuId(), m.gpuId()) << "a copy is a separate GPU resource";
  m.clear();
  EXPECT_EQ(m.vertexCount(), 0u);
  EXPECT_EQ(m.bounds(), Bounds{});
}

TEST(Mesh, RecalculatedNormalsAverageSharedFaces) {
  // A tent: two faces sharing the ridge, each touching the ridge vertex 1 with
  // one triangle of the same area, so its normal points straight up.
  Mesh m;
  m.setVertices({{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 1}, {0, 1, 1}, {1, 0, 1}});
  m.setTriangles({0, 3, 4, 0, 4, 1, 1, 4, 2, 4, 5, 2});
  m.recalculateNormals();
  const Vec3 ridge = m.normals()[1];
  EXPECT_NEAR(ridge.x, 0, 1e-5f);
  EXPECT_NEAR(ridge.y, 1, 1e-5f);
  // Vertex 0 belongs to the left slope alone, so it keeps that face's normal (-1, 1, 0) / sqrt(2)
  // with nothing to average.
  EXPECT_NEAR(m.normals()[0].x, -std::sqrt(0.5f), 1e-5f);
}

TEST(Model, BakeMergesPartsWithTheirPoseAndColour) {
  auto cube = std::make_shared<Mesh>(meshes::box());
  Model car;
  car.name = "Car";
  car.add("body", cube, {0, 0.5f, 0}, colors::red, {2, 1, 4});
  // A negative scale on one axis reverses the winding, so baking has to turn these triangles round
  // or their faces would point inward.
  car.add("mirror", cube, {2, 0.5f, 0}, colors::blue, {-1, 1, 1});  // mirrored part
  ASSERT_NE(car.find("mirror"), nullptr);
  EXPECT_EQ(car.find("wheel"), nullptr);

  const Mesh baked = car.bake();
  ASSERT_TRUE(baked.drawable());
  EXPECT_EQ(baked.vertexCount(), 2 * cube->vertexCount());
  EXPECT_TRUE(normalsMatchWinding(baked)) << "the mirrored part keeps its faces outward";
  // The body is 2 x 1 x 4 = 8 and the mirrored cube adds 1; without the winding correction it
  // would subtract 1 and give 7.
  EXPECT_NEAR(signedVolume(baked), 8 + 1, 1e-3f);
  // Parts are merged in the order they were added, so the first vertex is the body's and the last
  // the mirror's.
  EXPECT_EQ(baked.colors().front(), colors::red);
  EXPECT_EQ(baked.colors().back(), colors::blue);
  EXPECT_NEAR(baked.bounds().min.x, -1, 1e-5f);
  // The mirror is centred at x = 2 and reaches half a unit further.
  EXPECT_NEAR(baked.bounds().max.x, 2.5f, 1e-5f);
}

}  // namespace
}  // namespace engine

TEST(Mesh, AppendGrowsTheBoundsByEachPart) {
  using namespace engine;
  Mesh baked;
  const Mesh box = meshes::box({1, 1, 1});
  // The places spread in both directions on each axis, so the minimum and the maximum both have to
  // grow after the first part.
  const Vec3 places[] = {{0, 0, 0}, {10, 0, 0}, {-3, 5, 2}, {4, -2, -8}};
  for (const Vec3& p : places) baked.append(box, Mat4::translation(p), Color::white());
  // Copied before the recalculation, which replaces the bounds built up by append with ones
  // measured from the vertices.
  const Bounds grown = baked.bounds();
  baked.recalculateBounds();
  EXPECT_EQ(grown, baked.bounds());
  // Each limit is a part's centre plus or minus half the unit box: -3 - 0.5, 10 + 0.5 and -8 -
  // 0.5.
  EXPECT_FLOAT_EQ(grown.min.x, -3.5f);
  EXPECT_FLOAT_EQ(grown.max.x, 10.5f);
  EXPECT_FLOAT_EQ(grown.min.z, -8.5f);
}
