/*
 * Advances a damped spring by one time step, updating the caller's velocity along with the
 * returned position.
 */
#include "engine/math/scalar.h"

namespace engine {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Polynomial approximation of exp(-x), which stays stable for large steps.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float original = target;
  const float maxChange = maxSpeed * smoothTime;
  change = clamp(change, -maxChange, maxChange);
  // The speed limit works by pulling the target closer; original keeps the real one for the
  // overshoot test.
  target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  if ((original - current > 0.0f) == (result > original)) {  // no overshoot
    result = original;
    velocity = dt > 0.0f ? (result - original) / dt : 0.0f;
  }
  return result;
}

}  // namespace engine
