#pragma once
// A camera-facing line through points, in world space or the entity's local
// space. Drawn while its entity is active and the component enabled.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/strip.h"

namespace engine {

class LineRenderer : public Component {
 public:
  LineStrip line;
  std::shared_ptr<Material> material;  // null: unlit, alpha-blended

  int positionCount() const { return static_cast<int>(line.positions.size()); }
  void setPositionCount(int n) { line.positions.resize(n > 0 ? static_cast<size_t>(n) : 0); }
  // Ignored outside 0..positionCount-1.
  void setPosition(int index, Vec3 p) {
    if (index >= 0 && index < positionCount()) line.positions[static_cast<size_t>(index)] = p;
  }
  void setWidth(float start, float end) {
    line.startWidth = start;
    line.endWidth = end;
  }
};

}  // namespace engine
