/*
 * Builds rotations from axes, angles and directions, converts them back to Euler angles and
 * interpolates between them. The product a * b applies b first, and rotating a vector assumes unit
 * length, so the builders return unit quaternions. Because q and -q are the same rotation, angle()
 * and the interpolations compare through the dot product's sign or magnitude. Degenerate input,
 * such as a zero axis or direction, falls back to identity.
 */
#include "engine/math/quat.h"

namespace engine {

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must read as 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  const Vec3 n = axis.normalized();
  if (n.sqrLength() == 0.0f) return identity();
  const float h = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float pitch, float yaw, float roll) {
  return angleAxis(yaw, Vec3::up()) * angleAxis(pitch, Vec3::right()) * angleAxis(roll, Vec3::forward());
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.normalized();
  if (f.sqrLength() == 0.0f) return identity();
  // In this order the product points right: up +y and forward +z give +x.
  Vec3 r = cross(up, f);
  if (r.sqrLength() < 1e-10f) {  // forward parallel to up: turn from +z directly
    return fromToRotation(Vec3::forward(), f);
  }
  r = r.normalized();
  const Vec3 u = cross(f, r);
  // Rotation matrix columns: r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  Quat q;
  const float trace = m00 + m11 + m22;
  // Each branch divides by a component that is well away from zero: w when the trace is positive,
  // otherwise the largest of x, y and z. A half turn about x has diagonal 1, -1, -1, so the trace
  // is -1, s = 4 and x = 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = from.normalized(), b = to.normalized();
  if (a.sqrLength() == 0.0f || b.sqrLength() == 0.0f) return identity();
  const float d = dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite directions leave no usable cross product, so any axis perpendicular to a serves for
  // the half turn; up replaces right when a lies along right.
  if (d < -0.999999f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
    return angleAxis(180.0f, axis);
  }
  const Vec3 c = cross(a, b);
  // Adding 1 to the cosine halves the angle once normalised. For directions 90 degrees apart, d =
  // 0 and c has length 1, so w and the vector part are equal: a half angle of 45 degrees.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Equals q * v * inverse(q) for a unit quaternion, using two cross products; other lengths would
// distort v.
Vec3 Quat::operator*(Vec3 v) const {
  const Vec3 u{x, y, z};
  const Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Quat Quat::inverse() const {
  const float n = x * x + y * y + z * z + w * w;
  if (n < 1e-20f) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalized() const {
  const float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-20f) return identity();
  return {x / n, y / n, z / n, w / n};
}

Vec3 Quat::eulerAngles() const {
  const Quat q = normalized();
  // Rotation matrix entries needed for R = Ry * Rx * Rz.
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  // Rounding can push the sine of the pitch just past 1, where asin gives NaN.
  const float sp = clamp(-m12, -1.0f, 1.0f);
  float pitch, yaw, roll;
  if (std::fabs(sp) > 0.99999f) {  // gimbal lock: put everything into yaw
    pitch = std::asin(sp);
    roll = 0.0f;
    // With pitch near 90 or -90, yaw and roll turn about the same axis and m02 and m22 are near
    // zero, so yaw is read from the first column instead.
    yaw = std::atan2(-m20, m00);
  } else {
    pitch = std::asin(sp);
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  }
  return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angle(const Quat& a, const Quat& b) {
  const float d = std::fmin(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
  // Rotations closer than about 0.16 degrees count as equal, which also makes rotateToward() snap
  // onto its target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat slerpUnclamped(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  float d = dot(a, b);
  // Flipping b keeps its rotation but takes the shorter way round.
  if (d < 0.0f) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // Nearly equal inputs use a normalised lerp, as sin(theta) below would approach a division by
  // zero.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Quat nlerp(const Quat& a, const Quat& bIn, float t) {
  t = clamp01(t);
  Quat b = bIn;
  if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
}

Quat rotateToward(const Quat& from, const Quat& to, float maxDegrees) {
  const float a = angle(from, to);
  if (a == 0.0f) return to;
  // The share of the angle to cover: 30 degrees allowed out of 90 gives t = 1/3. Only the upper
  // end is capped, so a negative maxDegrees turns away from the target.
  return slerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / a));
}

}  // namespace engine
