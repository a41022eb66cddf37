#pragma once
// Camera-facing strips: line renderers (a polyline with widths and colours
// along it) and trails (points left behind a moving object that fade out).
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/color.h"

namespace engine {

struct StripPoint {
  Vec3 position;
  float width = 0.1f;
  Color color = Color::white();
};

struct LineStrip {
  std::vector<Vec3> positions;
  bool worldSpace = true;  // otherwise positions are local to the owner's transform
  bool loop = false;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::white(), endColor = Color::white();

  void setWidth(float width) { startWidth = endWidth = width; }
  // The points in world space, widths and colours interpolated along the line's length.
  std::vector<StripPoint> points(const Mat4& localToWorld) const;
};

class Trail {
 public:
  float time = 1.0f;  // seconds a point lasts
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f, endWidth = 0;
  Color startColor = Color::white(), endColor = Color::clear();
  bool emitting = true;

  // Follows the owner: drops points older than `time` and adds `position`
  // when emitting and at least minVertexDistance from the last point.
  void update(Vec3 position, float now);
  void clear() { points_.clear(); }
  size_t pointCount() const { return points_.size(); }
  // Newest point first: widths and colours go from start to end with age.
  std::vector<StripPoint> points(float now) const;

 private:
  struct Timed {
    Vec3 position;
    float born;
  };
  std::vector<Timed> points_;  // oldest first
};

struct StripVertex {
  Vec3 position;
  Color color;
  Vec2 uv;
};

// Two vertices per point, each half a width to either side of the line, on
// the side that faces `eye`; two triangles per segment, visible from both sides.
void buildStrip(const std::vector<StripPoint>& points, Vec3 eye, std::vector<StripVertex>& vertices,
                std::vector<uint32_t>& indices);

}  // namespace engine
