#include "engine/render/mesh_generators.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace engine::meshes {

namespace {

// A mesh from its arrays, vertex colours white.
Mesh assemble(const char* name, std::vector<Vec3> v, std::vector<Vec3> n, std::vector<Vec2> uv, std::vector<uint32_t> t) {
  Mesh m;
  m.name = name;
  m.setVertices(std::move(v));
  m.setNormals(std::move(n));
  m.setUvs(std::move(uv));
  m.setColors(std::vector<Color>(m.vertexCount(), Color::white()));
  m.setTriangles(std::move(t));
  return m;
}

struct Corner {
  Vec3 p;
  Vec2 uv;
};

// Collects flat faces of a convex shape around the point `inside`. Each face
// is wound so that its normal points away from that point, whatever order the
// corners come in; degenerate triangles (at poles and apexes) are dropped.
class FlatBuilder {
 public:
  explicit FlatBuilder(Vec3 inside = {}) : inside_(inside) {}
  void triangle(Corner a, Corner b, Corner c) {
    Vec3 n = cross(b.p - a.p, c.p - a.p);
    if (n.length() < 1e-9f) return;
    if (dot(n, (a.p + b.p + c.p) / 3.0f - inside_) < 0) {
      std::swap(b, c);
      n = -n;
    }
    n = n.normalized();
    const uint32_t base = static_cast<uint32_t>(v_.size());
    for (const Corner& k : {a, b, c}) {
      v_.push_back(k.p);
      n_.push_back(n);
      uv_.push_back(k.uv);
    }
    t_.insert(t_.end(), {base, base + 1, base + 2});
  }
  // Corners in order around the face (either direction).
  void quad(Corner a, Corner b, Corner c, Corner d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  Mesh finish(const char* name) { return assemble(name, std::move(v_), std::move(n_), std::move(uv_), std::move(t_)); }

 private:
  Vec3 inside_;
  std::vector<Vec3> v_, n_;
  std::vector<Vec2> uv_;
  std::vector<uint32_t> t_;
};

// A point on a ring of radius r at height y, `i` of `segments` around +y.
Vec3 ring(float r, float y, int i, int segments) {
  const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
  return {r * std::sin(a), y, r * std::cos(a)};
}

float fraction(int i, int n) { return static_cast<float>(i) / static_cast<float>(n); }

// A round shape given by its profile: (radius, height) pairs from bottom to
// top, swept around y. Flat bands between consecutive profile points, and flat
// caps where the profile ends off the axis.
Mesh lathe(const std::vector<Vec2>& profile, int segments, const char* name) {
  segments = std::max(segments, 3);
  FlatBuilder b;
  const int rows = static_cast<int>(profile.size());
  for (int r = 0; r + 1 < rows; ++r) {
    const Vec2 lo = profile[r], hi = profile[r + 1];
    for (int s = 0; s < segments; ++s) {
      const float u0 = fraction(s, segments), u1 = fraction(s + 1, segments);
      const float v0 = fraction(r, rows - 1), v1 = fraction(r + 1, rows - 1);
      b.quad({ring(lo.x, lo.y, s, segments), {u0, v0}}, {ring(lo.x, lo.y, s + 1, segments), {u1, v0}},
             {ring(hi.x, hi.y, s + 1, segments), {u1, v1}}, {ring(hi.x, hi.y, s, segments), {u0, v1}});
    }
  }
  for (const Vec2 end : {profile.front(), profile.back()}) {
    if (end.x <= 0) continue;
    const Corner centre{{0, end.y, 0}, {0.5f, 0.5f}};
    for (int s = 0; s < segments; ++s) {
      const Vec3 p0 = ring(end.x, end.y, s, segments), p1 = ring(end.x, end.y, s + 1, segments);
      b.triangle(centre, {p0, {0.5f + p0.x / (2 * end.x), 0.5f + p0.z / (2 * end.x)}},
                 {p1, {0.5f + p1.x / (2 * end.x), 0.5f + p1.z / (2 * end.x)}});
    }
  }
  return b.finish(name);
}

// Quarter-circle profile points of a cap of radius r centred at height y0,
// from the equator toward the pole in direction `up` (+1 or -1).
void capProfile(std::vector<Vec2>& out, float r, float y0, int rings, float up, bool includeEquator) {
  for (int i = includeEquator ? 0 : 1; i <= rings; ++i) {
    const float a = 0.5f * kPi * fraction(i, rings);
    out.push_back({r * std::cos(a), y0 + up * r * std::sin(a)});
  }
}

}  // namespace

Mesh box(Vec3 size) {
  const Vec3 h = size * 0.5f;
  FlatBuilder b;
  // Each face: its normal axis and two in-plane axes.
  const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  for (int axis = 0; axis < 3; ++axis) {
    const Vec3 n = axes[axis], u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
    const float hn = h[axis], hu = h[(axis + 1) % 3], hv = h[(axis + 2) % 3];
    for (float side : {1.0f, -1.0f}) {
      const Vec3 c = n * (hn * side);
      b.quad({c - u * hu - v * hv, {0, 0}}, {c + u * hu - v * hv, {1, 0}}, {c + u * hu + v * hv, {1, 1}},
             {c - u * hu + v * hv, {0, 1}});
    }
  }
  return b.finish("Box");
}

Mesh plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  std::vector<Vec3> v, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> t;
  const int row = subdivisions + 1;
  for (int iz = 0; iz <= subdivisions; ++iz)
    for (int ix = 0; ix <= subdivisions; ++ix) {
      const float fx = fraction(ix, subdivisions), fz = fraction(iz, subdivisions);
      v.push_back({(fx - 0.5f) * width, 0, (fz - 0.5f) * depth});
      n.push_back(Vec3::up());
      uv.push_back({fx, fz});
    }
  for (int iz = 0; iz < subdivisions; ++iz)
    for (int ix = 0; ix < subdivisions; ++ix) {
      const uint32_t a = static_cast<uint32_t>(iz * row + ix), b = a + 1, c = a + row, d = c + 1;
      // Seen from above: a (-x,-z), c (-x,+z), d (+x,+z) is clockwise.
      t.insert(t.end(), {a, c, d, a, d, b});
    }
  return assemble("Plane", std::move(v), std::move(n), std::move(uv), std::move(t));
}

Mesh quad(float width, float height) {
  const float x = width * 0.5f, y = height * 0.5f;
  return assemble("Quad", {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}}, std::vector<Vec3>(4, Vec3::back()),
                  {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 0, 2, 3});
}

Mesh wedge(Vec3 size) {
  const Vec3 h = size * 0.5f;
  // Bottom corners (y = -h.y) and the top edge of the back wall (z = +h.z).
  const Vec3 fl{-h.x, -h.y, -h.z}, fr{h.x, -h.y, -h.z}, bl{-h.x, -h.y, h.z}, br{h.x, -h.y, h.z};
  const Vec3 tl{-h.x, h.y, h.z}, tr{h.x, h.y, h.z};
  FlatBuilder b({0, -h.y / 3, h.z / 3});  // the centroid of the side triangle
  b.quad({fl, {0, 0}}, {fr, {1, 0}}, {br, {1, 1}}, {bl, {0, 1}});  // bottom
  b.quad({bl, {0, 0}}, {br, {1, 0}}, {tr, {1, 1}}, {tl, {0, 1}});  // back wall
  b.quad({fl, {0, 0}}, {fr, {1, 0}}, {tr, {1, 1}}, {tl, {0, 1}});  // slope
  b.triangle({fl, {0, 0}}, {bl, {1, 0}}, {tl, {1, 1}});            // left side
  b.triangle({fr, {0, 0}}, {br, {1, 0}}, {tr, {1, 1}});            // right side
  return b.finish("Wedge");
}

Mesh cylinder(float radius, float height, int segments) {
  return lathe({{radius, -height * 0.5f}, {radius, height * 0.5f}}, segments, "Cylinder");
}

Mesh cone(float radius, float height, int segments) {
  return lathe({{radius, -height * 0.5f}, {0, height * 0.5f}}, segments, "Cone");
}

Mesh sphere(float radius, int segments, int rings) {
  rings = std::max(rings, 2);
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = kPi * fraction(i, rings);  // from the south pole up
    profile.push_back({radius * std::sin(a), -radius * std::cos(a)});
  }
  profile.front().x = 0;
  profile.back().x = 0;
  return lathe(profile, segments, "Sphere");
}

Mesh capsule(float radius, float height, int segments, int capRings) {
  capRings = std::max(capRings, 1);
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<Vec2> profile;
  std::vector<Vec2> bottom;
  capProfile(bottom, radius, -half, capRings, -1, true);
  profile.assign(bottom.rbegin(), bottom.rend());  // south pole first
  if (half > 0) capProfile(profile, radius, half, capRings, 1, true);
  else capProfile(profile, radius, half, capRings, 1, false);
  profile.front().x = 0;
  profile.back().x = 0;
  return lathe(profile, segments, "Capsule");
}

}  // namespace engine::meshes
