/*
 * Packs the light's settings and its entity's current position and forward direction into a plain
 * LightDesc snapshot.
 */
#include "engine/render/light.h"

#include "engine/core/entity.h"

namespace engine {

LightDesc Light::desc() const {
  LightDesc d;
  d.type = type;
  d.position = transform().position();
  d.direction = transform().forward();
  d.color = color;
  d.intensity = intensity;
  d.range = range;
  d.cullingMask = cullingMask;
  return d;
}

}  // namespace engine
