#pragma once
// The tyre's slip curve: grip rises from 0 at no slip to the extremum value at the
// extremum slip, then eases to the asymptote value at the asymptote slip and stays
// there. Stiffness multiplies both values. When the asymptote slip is not past the
// extremum slip, grip stays at the asymptote value beyond the extremum slip.
namespace engine {

struct FrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // Grip coefficient (force per unit of wheel load) at a slip of either sign.
  float evaluate(float slip) const;
  // The largest grip coefficient the curve reaches.
  float peak() const;
  bool operator==(const FrictionCurve&) const = default;
};

}  // namespace engine
