/*
 * Holds the edits that keep a mesh's arrays, bounds and revision in step. Each change to vertex or
 * index data ends in touch(), which advances the revision so that a stale copy can be noticed.
 * Normals do not follow vertices or triangles, so recalculateNormals() has to run after both are
 * set. Setters accept arrays of mismatched length; drawable() is where they are checked.
 */
#include "engine/render/mesh.h"

#include "engine/math/mat4.h"

namespace engine {

void Mesh::setVertices(std::vector<Vec3> v) {
  vertices_ = std::move(v);
  recalculateBounds();
  touch();
}
void Mesh::setNormals(std::vector<Vec3> n) { normals_ = std::move(n); touch(); }
void Mesh::setColors(std::vector<Color> c) { colors_ = std::move(c); touch(); }
void Mesh::setUvs(std::vector<Vec2> uv) { uvs_ = std::move(uv); touch(); }
void Mesh::setTriangles(std::vector<uint32_t> t) { triangles_ = std::move(t); touch(); }

void Mesh::clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  uvs_.clear();
  triangles_.clear();
  bounds_ = {};
  touch();
}

void Mesh::recalculateNormals() {
  std::vector<Vec3> n(vertices_.size());
  // Seven indices give two triangles: at i = 6 the test 6 + 2 < 7 fails, so leftover indices are
  // ignored.
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // The cross product is twice the triangle's area long, so it is summed unnormalised to let
    // large faces weigh more.
    const Vec3 face = cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vec3& v : n) v = v.normalized();
  normals_ = std::move(n);
  touch();
}

void Mesh::recalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Bounds b{vertices_[0], vertices_[0]};
  for (const Vec3& v : vertices_) {
    b.min = minv(b.min, v);
    b.max = maxv(b.max, v);
  }
  bounds_ = b;
}

void Mesh::append(const Mesh& other, const Mat4& place, const Color& tint) {
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  // With a scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, which
  // stays perpendicular to the stretched surface.
  const Mat4 normalTurn = place.inverse().transposed();
  // Keep the arrays parallel: fill what this mesh lacks so far.
  normals_.resize(vertices_.size(), Vec3::up());
  colors_.resize(vertices_.size(), Color::white());
  uvs_.resize(vertices_.size(), Vec2{});
  for (size_t i = 0; i < other.vertices_.size(); ++i) {
    vertices_.push_back(place.transformPoint(other.vertices_[i]));
    const Vec3 n = i < other.normals_.size() ? other.normals_[i] : Vec3::up();
    normals_.push_back(normalTurn.transformVector(n).normalized());
    colors_.push_back((i < other.colors_.size() ? other.colors_[i] : Color::white()) * tint);
    uvs_.push_back(i < other.uvs_.size() ? other.uvs_[i] : Vec2{});
  }
  // A mirroring transform turns faces inside out; swap two corners to keep the winding.
  const Vec3 x = place.transformVector(Vec3::right()), y = place.transformVector(Vec3::up()),
             z = place.transformVector(Vec3::forward());
  // A scale of (-1, 1, 1) gives a negative product, and with base 4 the triangle 0, 1, 2 is then
  // stored as 4, 6, 5.
  const bool mirrored = dot(cross(x, y), z) < 0;
  for (size_t i = 0; i + 2 < other.triangles_.size(); i += 3) {
    triangles_.push_back(base + other.triangles_[i]);
    triangles_.push_back(base + other.triangles_[mirrored ? i + 2 : i + 1]);
    triangles_.push_back(base + other.triangles_[mirrored ? i + 1 : i + 2]);
  }
  // Grow the bounds by what was added: baking many parts stays linear.
  if (base == 0) {
    // Growing the zero bounds of an empty mesh would wrongly take in the origin.
    recalculateBounds();
  } else {
    for (size_t i = base; i < vertices_.size(); ++i) {
      bounds_.min = minv(bounds_.min, vertices_[i]);
      bounds_.max = maxv(bounds_.max, vertices_[i]);
    }
  }
  touch();
}

bool Mesh::drawable() const {
  const size_t n = vertices_.size();
  if (triangles_.empty() || triangles_.size() % 3 != 0) return false;
  for (uint32_t i : triangles_)
    if (i >= n) return false;
  auto fits = [n](size_t size) { return size == 0 || size == n; };
  return fits(normals_.size()) && fits(colors_.size()) && fits(uvs_.size());
}

}  // namespace engine
