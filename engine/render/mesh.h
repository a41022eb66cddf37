#pragma once
// A mesh: CPU-side vertex data (positions, normals, colours, UVs) and
// triangles (three vertex indices each, clockwise seen from the front, so that
// cross(b - a, c - a) points out of the front face). The GL backend uploads it
// on the first draw and again after every change.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/math/vec.h"
#include "engine/render/color.h"
#include "engine/render/gpu_resource.h"

namespace engine {

struct Bounds {
  Vec3 min, max;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return size() * 0.5f; }
  bool operator==(const Bounds&) const = default;
};

class Mesh {
 public:
  std::string name;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vec2>& uvs() const { return uvs_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  size_t vertexCount() const { return vertices_.size(); }
  size_t triangleCount() const { return triangles_.size() / 3; }

  // Each setter marks the mesh changed. Bounds follow setVertices.
  void setVertices(std::vector<Vec3> v);
  void setNormals(std::vector<Vec3> n);
  void setColors(std::vector<Color> c);
  void setUvs(std::vector<Vec2> uv);
  void setTriangles(std::vector<uint32_t> t);
  void clear();

  // Smooth normals: each vertex gets the normalised sum of the face normals of
  // the triangles that use it (weighted by their area).
  void recalculateNormals();
  void recalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Appends `other` placed by the transform `place` (normals follow its
  // inverse transpose), its vertex colours (white where missing) tinted by `tint`.
  void append(const Mesh& other, const Mat4& place, const Color& tint = Color::white());

  // Drawable: has triangles, every index names a vertex, and each optional
  // array is empty or one entry per vertex.
  bool drawable() const;

  // Edited often (skid marks, dents): the backend keeps it in a streaming buffer.
  bool dynamic = false;

  uint64_t revision() const { return revision_; }
  uint64_t gpuId() const { return id_.value(); }

 private:
  void touch() { ++revision_; }
  std::vector<Vec3> vertices_, normals_;
  std::vector<Color> colors_;
  std::vector<Vec2> uvs_;
  std::vector<uint32_t> triangles_;
  Bounds bounds_;
  uint64_t revision_ = 1;
  GpuResourceId id_;
};

}  // namespace engine
