#pragma once
// Rotations. Euler angles (x pitch, y yaw, z roll) apply roll first, then pitch,
// then yaw, about world axes: R = Ry * Rx * Rz. Read back, each angle is in
// [0, 360), with pitch decomposed from [-90, 90] (a pitch of -10 reads 350).
#include "engine/math/vec.h"

namespace engine {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {}; }
  static Quat angleAxis(float degrees, Vec3 axis);
  static Quat euler(float pitch, float yaw, float roll);
  static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
  // Rotation whose forward (+z) is `forward` and whose up is as near `up` as it can be;
  // identity for a zero forward.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  // The rotation that turns direction `from` onto direction `to`.
  static Quat fromToRotation(Vec3 from, Vec3 to);

  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;  // rotates v
  bool operator==(const Quat&) const = default;
  Quat inverse() const;
  Quat normalized() const;
  Vec3 eulerAngles() const;
  Vec3 forward() const { return *this * Vec3::forward(); }
  Vec3 up() const { return *this * Vec3::up(); }
  Vec3 right() const { return *this * Vec3::right(); }
};

float dot(const Quat& a, const Quat& b);
// Angle in degrees between two rotations.
float angle(const Quat& a, const Quat& b);
Quat slerp(const Quat& a, const Quat& b, float t);  // t clamped to 0..1
Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
Quat nlerp(const Quat& a, const Quat& b, float t);  // normalised lerp, t clamped to 0..1
Quat rotateToward(const Quat& from, const Quat& to, float maxDegrees);

}  // namespace engine
