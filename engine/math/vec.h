/*
 * Plain float vector values and the arithmetic on them. Operators return new values, while the
 * compound forms change the left side in place and return it. Interpolation, products and
 * component-wise helpers are free functions built on those operators. Normalizing a vector that is
 * too short gives the zero vector instead of failing, so callers that need a real direction test
 * the result.
 */
#pragma once
// Vectors. Frame: x right, y up, z forward (left-handed); metres.
#include <cmath>

#include "engine/math/scalar.h"

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  // Not explicit, so the operators below can return a braced pair.
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares exactly, component by component: nearly equal values differ, and a NaN component
  // makes a vector unequal even to itself.
  bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, so compare it with a squared limit: {3, 4} gives 25 where length()
  // gives 5.
  float sqrLength() const { return x * x + y * y; }
  // The length test comes before the division, so a zero vector never produces NaN components.
  Vec2 normalized() const { const float l = length(); return l > kEpsilon ? *this / l : Vec2{}; }
};
inline Vec2 operator*(float s, Vec2 v) { return v * s; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  bool operator==(const Vec3&) const = default;
  // Index 0 is x and 1 is y; every other index, negative ones included, reads z, with no range
  // check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Refers into this vector, so the result must not outlive it.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrLength() const { return x * x + y * y + z * z; }
  // The zero vector when the length is at most 1e-5.
  Vec3 normalized() const { const float l = length(); return l > kEpsilon ? *this / l : Vec3{}; }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }
// Component-wise product.
inline Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: right cross up gives {0, 0, 1}, which is forward, and
// up cross right gives back. Parallel inputs give zero.
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { t = clamp01(t); return a + (b - a) * t; }
// Goes past the ends when t leaves 0..1: from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8.
inline Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Works per component, so the result can be neither input: {1, 5, 0} and {2, 3, 0} give {1, 3, 0}.
// When one operand is NaN, fmin returns the other.
inline Vec3 minv(Vec3 a, Vec3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
inline Vec3 maxv(Vec3 a, Vec3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
// Moves current toward target by at most maxDelta, never past it.
Vec3 moveToward(Vec3 current, Vec3 target, float maxDelta);
// Unsigned angle in degrees, 0..180.
float angle(Vec3 from, Vec3 to);
// Angle in degrees from `from` to `to`, signed by the side of `axis`.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 project(Vec3 v, Vec3 onNormal);
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 reflect(Vec3 dir, Vec3 normal);
Vec3 clampLength(Vec3 v, float maxLength);
// Spherical interpolation of directions (lengths interpolated linearly), t clamped.
Vec3 slerp(Vec3 a, Vec3 b, float t);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = std::numeric_limits<float>::infinity());

// Only storage and exact equality; being an aggregate, it is filled with braces in the order x, y,
// z, w.
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

}  // namespace engine
