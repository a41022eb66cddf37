/*
 * Maps between world space and the pixels a camera draws into. Both directions take their size
 * from pixelSize and so share one aspect ratio, with pixel y running down while clip y runs up.
 */
#include "engine/render/camera_view.h"

#include <algorithm>

namespace engine {

Mat4 CameraView::projection(float aspect) const {
  const float n = std::max(nearClip, 1e-4f);
  // Keeps far beyond near, so the depth range cannot collapse to zero.
  const float f = std::max(farClip, n + 1e-3f);
  if (orthographic) return Mat4::orthographic(orthographicSize, aspect, n, f);
  return Mat4::perspective(std::clamp(fieldOfView, 1e-2f, 179.0f), aspect, n, f);
}

PixelSize CameraView::pixelSize(PixelSize screen) const {
  const PixelSize full = target ? PixelSize{target->width(), target->height()} : screen;
  // Rounds to the nearest pixel and never below 1, so the aspect division is defined.
  return {std::max(1, static_cast<int>(full.width * viewport.width + 0.5f)),
          std::max(1, static_cast<int>(full.height * viewport.height + 0.5f))};
}

Vec3 CameraView::worldToScreenPoint(Vec3 world, PixelSize screen) const {
  const PixelSize px = pixelSize(screen);
  const float aspect = static_cast<float>(px.width) / static_cast<float>(px.height);
  const Vec3 local = viewMatrix().transformPoint(world);
  const Vec4 clip = projection(aspect) * Vec4{local.x, local.y, local.z, 1};
  // Avoids dividing by zero for points in the camera's own plane.
  const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  const float ndcX = clip.x / w, ndcY = clip.y / w;
  return {(ndcX * 0.5f + 0.5f) * px.width, (0.5f - ndcY * 0.5f) * px.height, local.z};
}

Ray CameraView::screenPointToRay(Vec2 pixel, PixelSize screen) const {
  const PixelSize px = pixelSize(screen);
  const float aspect = static_cast<float>(px.width) / static_cast<float>(px.height);
  // Inverts worldToScreenPoint: in an 800x600 area pixel (400, 150) gives ndc (0, 0.5).
  const float ndcX = pixel.x / px.width * 2 - 1, ndcY = 1 - pixel.y / px.height * 2;
  if (orthographic) {
    const Vec3 offset{ndcX * orthographicSize * aspect, ndcY * orthographicSize, 0};
    return {position + rotation * offset, rotation.forward().normalized()};
  }
  const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  const Vec3 dir{ndcX * t * aspect, ndcY * t, 1};
  return {position, (rotation * dir).normalized()};
}

}  // namespace engine
