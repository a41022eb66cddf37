/*
 * Turns distances, positions and velocities into a gain factor and a pitch factor. Both functions
 * are pure and replace non-finite results or distances with a usable value.
 */
#include "engine/audio/spatial.h"

#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/math/scalar.h"

namespace engine {

float distanceAttenuation(float distance, float minDistance, float maxDistance) {
  const float minD = std::isfinite(minDistance) && minDistance > 0.01f ? minDistance : 0.01f;
  // A maximum not above the minimum collapses to it, which gives full volume at any finite
  // distance.
  const float maxD = std::isfinite(maxDistance) && maxDistance > minD ? maxDistance : minD;
  if (!std::isfinite(distance)) return minD / maxD;
  // With a range of 1 to 50, a distance of 4 gives 0.25 and 200 gives 1 / 50 = 0.02.
  return minD / clamp(distance, minD, maxD);
}

float dopplerShift(Vec3 sourcePos, Vec3 sourceVel, Vec3 listenerPos, Vec3 listenerVel, float level) {
  if (!(level > 0.0f)) return 1.0f;
  const Vec3 toListener = (listenerPos - sourcePos).normalized();
  if (toListener.sqrLength() == 0.0f) return 1.0f;
  // Speeds along the line, positive towards the other party; capped so the shift stays finite.
  const float cap = 0.5f * kSpeedOfSound;
  // With both speeds within half the speed of sound, the divisor stays positive and the shift lies
  // between 1/3 and 3.
  const float vs = clamp(level * dot(sourceVel, toListener), -cap, cap);
  const float vl = clamp(level * dot(listenerVel, -toListener), -cap, cap);
  const float shift = (kSpeedOfSound + vl) / (kSpeedOfSound - vs);
  return std::isfinite(shift) ? shift : 1.0f;
}

}  // namespace engine
