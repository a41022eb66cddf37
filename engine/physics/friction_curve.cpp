/*
 * Computes tyre grip from slip with a parabola up to the extremum and a smooth blend down to the
 * asymptote, counting negative stiffness as zero.
 */
#include "engine/physics/friction_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float FrictionCurve::evaluate(float slip) const {
  const float s = std::fabs(slip);
  if (!(s > 0.0f)) return 0.0f;  // also catches NaN
  const float stiff = std::max(stiffness, 0.0f);
  if (s < extremumSlip) {
    const float t = s / extremumSlip;
    // Flattens out at t = 1, so it meets the next piece without a kink: half the extremum slip
    // already gives 0.75 of the value.
    return extremumValue * t * (2.0f - t) * stiff;
  }
  if (s < asymptoteSlip) {
    const float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    const float smooth = u * u * (3.0f - 2.0f * u);
    return (extremumValue + (asymptoteValue - extremumValue) * smooth) * stiff;
  }
  return asymptoteValue * stiff;
}

float FrictionCurve::peak() const {
  return std::max({extremumValue, asymptoteValue, 0.0f}) * std::max(stiffness, 0.0f);
}

}  // namespace engine
