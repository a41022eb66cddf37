#pragma once
// A fading strip left behind the entity as it moves. The render system
// follows the entity once a frame while it is active and the component enabled.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/strip.h"

namespace engine {

class TrailRenderer : public Component {
 public:
  Trail trail;
  std::shared_ptr<Material> material;  // null: unlit, alpha-blended
  void clear() { trail.clear(); }
  void onDisable() override { trail.clear(); }
};

}  // namespace engine
