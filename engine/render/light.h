#pragma once
// A light on an entity. Directional lights shine along the entity's forward
// (+z); point lights shine from its world position up to `range`.
#include "engine/core/component.h"
#include "engine/render/lighting.h"

namespace engine {

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  uint32_t cullingMask = ~0u;

  LightDesc desc() const;
};

}  // namespace engine
