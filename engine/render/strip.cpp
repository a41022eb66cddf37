/*
 * Turns polylines and movement histories into triangles that face the camera. Lines and trails
 * both reduce to a list of StripPoint with width and colour already resolved, and buildStrip
 * widens such a list into vertices and indices for one eye position. A trail depends on regular
 * update calls, since points age out and are added only there.
 */
#include "engine/render/strip.h"

#include <algorithm>

namespace engine {

std::vector<StripPoint> LineStrip::points(const Mat4& localToWorld) const {
  std::vector<Vec3> world;
  world.reserve(positions.size() + 1);
  for (const Vec3& p : positions) world.push_back(worldSpace ? p : localToWorld.transformPoint(p));
  // Two points are left open, because closing them would only retrace the same segment.
  if (loop && world.size() > 2) world.push_back(world.front());
  float total = 0;
  for (size_t i = 1; i < world.size(); ++i) total += distance(world[i - 1], world[i]);
  std::vector<StripPoint> out;
  out.reserve(world.size());
  float along = 0;
  for (size_t i = 0; i < world.size(); ++i) {
    if (i > 0) along += distance(world[i - 1], world[i]);
    // Progress follows length, not index: points at x = 0, 1 and 4 get t = 0, 0.25 and 1. When all
    // points coincide the index is used, which avoids dividing by zero.
    const float t = total > 0 ? along / total : (world.size() > 1 ? float(i) / float(world.size() - 1) : 0.0f);
    out.push_back({world[i], engine::lerp(startWidth, endWidth, t), engine::lerp(startColor, endColor, t)});
  }
  return out;
}

void Trail::update(Vec3 position, float now) {
  // Expiry runs before the emitting check, so a trail that stopped emitting still fades away.
  std::erase_if(points_, [&](const Timed& p) { return now - p.born >= time; });
  if (!emitting) return;
  if (points_.empty() || distance(points_.back().position, position) >= minVertexDistance) {
    points_.push_back({position, now});
  }
}

std::vector<StripPoint> Trail::points(float now) const {
  std::vector<StripPoint> out;
  out.reserve(points_.size());
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
    const float t = time > 0 ? std::clamp((now - it->born) / time, 0.0f, 1.0f) : 1.0f;
    out.push_back({it->position, engine::lerp(startWidth, endWidth, t), engine::lerp(startColor, endColor, t)});
  }
  return out;
}

void buildStrip(const std::vector<StripPoint>& points, Vec3 eye, std::vector<StripVertex>& vertices,
                std::vector<uint32_t>& indices) {
  const size_t n = points.size();
  if (n < 2) return;
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec3 prev = points[i > 0 ? i - 1 : i].position;
    const Vec3 next = points[i + 1 < n ? i + 1 : i].position;
    const Vec3 tangent = (next - prev).normalized();
    // A zero side means the line runs straight at the eye or the neighbours coincide, so fixed
    // directions step in.
    Vec3 side = cross(tangent, eye - points[i].position).normalized();
    if (side.sqrLength() == 0) side = cross(tangent, Vec3::up()).normalized();
    if (side.sqrLength() == 0) side = Vec3::right();
    const Vec3 half = side * (points[i].width * 0.5f);
    if (i > 0) along += distance(points[i - 1].position, points[i].position);
    // Indices start from the current vertex count, so several strips can share the buffers.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({points[i].position - half, points[i].color, {along, 0}});
    vertices.push_back({points[i].position + half, points[i].color, {along, 1}});
    if (i > 0) indices.insert(indices.end(), {base - 2, base - 1, base, base - 1, base + 1, base});
  }
}

}  // namespace engine
