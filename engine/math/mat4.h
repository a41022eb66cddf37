#pragma once
// 4x4 matrices, column-major (m[column][row]) as OpenGL expects.
#include "engine/math/quat.h"

namespace engine {

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 rotation(const Quat& q);
  static Mat4 scaling(Vec3 s);
  static Mat4 trs(Vec3 t, const Quat& r, Vec3 s);
  // Left-handed perspective projection (camera looks along +z), fov in degrees (vertical).
  static Mat4 perspective(float fovY, float aspect, float nearZ, float farZ);
  static Mat4 orthographic(float halfHeight, float aspect, float nearZ, float farZ);
  // World-to-camera matrix for a camera at `eye` with rotation `rot`.
  static Mat4 view(Vec3 eye, const Quat& rot);

  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(Vec3 p) const;
  Vec3 transformVector(Vec3 v) const;
  Vec4 operator*(Vec4 v) const;
  Mat4 inverse() const;
  Mat4 transposed() const;
  const float* data() const { return &m[0][0]; }
};

}  // namespace engine
