#pragma once
// The renderer: draws a RenderScene through cameras into the screen or into
// render targets, with OpenGL 3.3 in an SDL2 window. Headless, it keeps the
// same objects and answers the same calls, touches no GL and draws nothing.
//
// The "screen" is an off-screen frame at the rendering resolution (the
// window's size unless set otherwise); present() scales it into the window.
// Screenshots read that frame, so they show the last frame drawn whatever the
// window does.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/camera_view.h"
#include "engine/render/png_file.h"
#include "engine/render/quality.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_target.h"
#include "engine/window/window.h"

namespace engine {

struct RendererConfig {
  bool headless = false;
  WindowConfig window;
  PixelSize headlessScreen{1280, 720};  // the screen size reported when headless
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int particles = 0;
};

class GlBackend;

// Where a frame of one size sits in a window of another: scaled to fit,
// keeping its aspect, centred (bars on two sides). Top-left origin.
struct FrameFit {
  int x, y, width, height;
};
FrameFit fitFrame(PixelSize frame, PixelSize window);

class Renderer {
 public:
  // A windowed renderer, or null (with a log line) when no window or GL 3.3
  // context can be had. A headless renderer always succeeds.
  static std::unique_ptr<Renderer> create(const RendererConfig& config);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool headless() const { return backend_ == nullptr; }
  Window* window() { return window_.get(); }  // null when headless

  // Size of the screen the game sees and renders at.
  PixelSize screenSize() const;
  // Renders at a fixed size (scaled into the window), or follows the window again.
  void setResolution(std::optional<PixelSize> size);
  std::optional<PixelSize> resolution() const { return resolution_; }
  // Anti-aliasing of the screen by multisampling: 0 (off), 2, 4 or 8 samples,
  // at most what the driver offers (headless keeps the value asked for).
  void setAntiAliasing(int samples);
  int antiAliasing() const { return samples_; }
  // The graphics quality level (quality.h): lights per pixel, anti-aliasing,
  // particle emission and the small-object cull. Kept headless too.
  void setQualityLevel(int level);
  int qualityLevel() const { return qualityLevel_; }
  const QualitySettings& quality() const { return quality_; }

  // Where a point of the window (window coordinates, origin top-left, as SDL
  // reports the mouse and touches) falls on the screen (pixels, origin
  // top-left): the frame is fitted into the window keeping its aspect.
  // Headless, the point is returned as it is.
  Vec2 windowToScreen(Vec2 windowPoint) const;

  // Starts a frame: frees GPU copies of released resources and clears the screen to black.
  void beginFrame();
  // Draws `scene` as `camera` sees it into the camera's target or the screen.
  void drawCamera(const RenderScene& scene, const CameraView& camera);
  // Every enabled camera from low to high priority (stable for equal ones).
  void drawCameras(const RenderScene& scene, std::vector<CameraView> cameras);
  // Copies a render target over the whole screen, scaled.
  void blitToScreen(const RenderTarget& source);
  // Binds the screen for drawing over it (the UI), viewport set to its size.
  void bindScreen();
  // Shows the frame in the window and swaps.
  void present();

  // The last frame drawn, as a PNG at the rendering resolution. Headless:
  // writes nothing, logs one line and returns false.
  bool screenshot(const std::string& path);
  // The last frame and a render target's picture; empty when headless.
  RgbaImage readScreen();
  RgbaImage readTarget(const RenderTarget& target);

  // GL texture name of a picture or render target (uploaded if needed), for
  // the UI layer; 0 when headless or for null.
  unsigned nativeTexture(const std::shared_ptr<const Texture>& texture);
  unsigned nativeTexture(const RenderTarget& target);

  RenderTargetPool& targetPool() { return pool_; }
  const RenderStats& stats() const { return stats_; }
  uint64_t frameCount() const { return frames_; }

 private:
  Renderer() = default;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlBackend> backend_;
  PixelSize headlessScreen_;
  std::optional<PixelSize> resolution_;
  int samples_ = 0;
  int qualityLevel_ = kDefaultQualityLevel;
  QualitySettings quality_ = qualitySettings(kDefaultQualityLevel);
  RenderTargetPool pool_;
  RenderStats stats_;
  uint64_t frames_ = 0;
};

}  // namespace engine
