/*
 * Vector helpers for stepping, measuring angles, projecting and blending. They guard the divisions
 * by length, so zero vectors give a defined result instead of NaN.
 */
#include "engine/math/vec.h"

namespace engine {

Vec3 moveToward(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = d.length();
  // The zero test still matters when maxDelta is negative, where the first test fails and d / len
  // would divide by zero.
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

float angle(Vec3 from, Vec3 to) {
  const float denom = std::sqrt(from.sqrLength() * to.sqrLength());
  if (denom < 1e-15f) return 0.0f;
  return std::acos(clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float a = angle(from, to);
  // From +x to +y the cross product is +z, so the angle is 90 about +z and -90 about -z.
  return dot(axis, cross(from, to)) < 0.0f ? -a : a;
}

Vec3 project(Vec3 v, Vec3 onNormal) {
  const float sq = onNormal.sqrLength();
  if (sq < 1e-15f) return {};
  return onNormal * (dot(v, onNormal) / sq);
}

Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }

Vec3 reflect(Vec3 dir, Vec3 normal) { return dir - normal * (2.0f * dot(dir, normal)); }

Vec3 clampLength(Vec3 v, float maxLength) {
  const float l = v.length();
  return l > maxLength && l > 0.0f ? v * (maxLength / l) : v;
}

// Turns the direction along the arc and blends the length separately: lengths 1 and 3 give 2 at t
// = 0.5. Vectors too short to have a reliable direction are blended linearly.
Vec3 slerp(Vec3 a, Vec3 b, float t) {
  t = clamp01(t);
  const float la = a.length(), lb = b.length();
  if (la < kEpsilon || lb < kEpsilon) return lerp(a, b, t);
  const Vec3 na = a / la, nb = b / lb;
  const float d = clamp(dot(na, nb), -1.0f, 1.0f);
  const float theta = std::acos(d);
  Vec3 dir;
  if (theta < 1e-4f) {
    dir = lerp(na, nb, t).normalized();
  } else {
    // The part of nb perpendicular to na; with na it spans the plane of the turn.
    Vec3 axisPerp = (nb - na * d);
    if (axisPerp.length() < 1e-6f) {  // opposite: pick any perpendicular
      axisPerp = std::fabs(na.x) < 0.9f ? cross(na, Vec3::right()) : cross(na, Vec3::up());
    }
    axisPerp = axisPerp.normalized();
    dir = na * std::cos(theta * t) + axisPerp * std::sin(theta * t);
  }
  return dir * (la + (lb - la) * t);
}

// Each axis is damped on its own, so maxSpeed limits each component, not the length of the
// movement.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
          smoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
          smoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

}  // namespace engine
