/*
 * Turns a distance into the share of surface colour that fog leaves.
 */
#include "engine/render/lighting.h"

#include <cmath>

#include "engine/math/scalar.h"

namespace engine {

float Fog::visibility(float distance) const {
  if (!enabled) return 1.0f;
  switch (mode) {
    case FogMode::Linear:
      // From 50 to 400, distance 225 gives 175 / 350 = 0.5; end <= start makes a hard step,
      // avoiding division by zero.
      return end <= start ? (distance < start ? 1.0f : 0.0f) : clamp01((end - distance) / (end - start));
    case FogMode::Exponential:
      return clamp01(std::exp(-density * distance));
    case FogMode::ExponentialSquared:
      return clamp01(std::exp(-(density * distance) * (density * distance)));
  }
  return 1.0f;
}

}  // namespace engine
