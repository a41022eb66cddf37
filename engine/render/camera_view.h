#pragma once
// What a camera sees and where it draws: its pose, lens and target.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math/mat4.h"
#include "engine/render/color.h"
#include "engine/render/render_target.h"
#include "engine/window/window.h"

namespace engine {

enum class ClearMode {
  Sky,    // the environment's sky, then depth
  Color,  // `clearColor`, then depth
  Depth,  // keeps the picture below (overlays, cockpit views)
  None,
};

// Part of the target a camera draws into, in 0..1 from the bottom-left.
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

// How a camera sees and where it draws, apart from its pose.
struct CameraLens {
  float priority = 0;  // cameras draw from low to high: higher ones end on top
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height, in metres
  std::shared_ptr<RenderTarget> target;  // null: the screen
  ClearMode clear = ClearMode::Sky;
  Color clearColor{0.19f, 0.30f, 0.47f, 1};
  ViewportRect viewport;
  uint32_t cullingMask = ~0u;  // bit n set: draws objects on layer n
  std::optional<bool> fog;     // overrides the environment's fog for this camera
};

struct CameraView : CameraLens {
  bool enabled = true;
  Vec3 position;
  Quat rotation;

  Mat4 viewMatrix() const { return Mat4::view(position, rotation); }
  Mat4 projection(float aspect) const;
  // Pixel size of what this camera draws into, given the screen's size.
  PixelSize pixelSize(PixelSize screen) const;
  // A world point in pixels of that area: x right and y down from the
  // top-left, z the distance in front of the camera (negative behind it).
  Vec3 worldToScreenPoint(Vec3 world, PixelSize screen) const;
  // The ray through a pixel (x right, y down from the top-left).
  Ray screenPointToRay(Vec2 pixel, PixelSize screen) const;
};

}  // namespace engine
