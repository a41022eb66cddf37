#pragma once
// The space rules of the mix: how loud a source is at a distance and how much its pitch
// shifts when it and the listener move.
#include "engine/math/vec.h"

namespace engine {

// Full volume up to minDistance, then minDistance / distance, no lower than at
// maxDistance. A minDistance at or below 0 counts as 0.01 m.
float distanceAttenuation(float distance, float minDistance, float maxDistance);

// Pitch factor of a moving source heard by a moving listener (velocities in m/s),
// with the speeds along the line between them scaled by `level` and capped below the
// speed of sound; 1 when level is 0 or they are at the same place.
float dopplerShift(Vec3 sourcePos, Vec3 sourceVel, Vec3 listenerPos, Vec3 listenerVel, float level);

}  // namespace engine
