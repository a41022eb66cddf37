#pragma once
// Draws the live world every frame: the frame's rendering step collects the
// enabled renderers, lights, particle systems, lines and trails of active
// entities at their world poses, and draws every enabled camera from low to
// high priority (higher ones end on top), then the UI over the screen (world
// canvases through the highest-priority camera that draws to the screen),
// then shows the frame. Headless, particles and trails still simulate and the
// cameras are still walked (their hooks run), but nothing is drawn.
//
//   RenderSystem rendering(Renderer::create(config));
//   engine.addSystem(&rendering);
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"

namespace engine {

class Camera;
class UiDrawer;

class RenderSystem : public System {
 public:
  explicit RenderSystem(std::shared_ptr<Renderer> renderer);
  ~RenderSystem() override;

  Renderer& renderer() { return *renderer_; }
  // Draws the UI state (null when headless).
  UiDrawer* ui() { return ui_.get(); }
  // Draws over the screen after the cameras, before the frame is shown (the UI).
  std::function<void(Engine&)> overlay;

  void render(Engine& engine) override;
  // The last frame as a PNG (a log line and nothing when headless).
  bool screenshot(const std::string& path) { return renderer_->screenshot(path); }

  // The draw list of the last frame (kept for inspection).
  const RenderScene& lastScene() const { return scene_; }
  // Fills `scene` from the world as the frame does.
  static void collect(World& world, RenderScene& scene);

 private:
  void applyScreen(Engine& engine);
  std::shared_ptr<Renderer> renderer_;
  std::unique_ptr<UiDrawer> ui_;  // after renderer_: goes first
  RenderScene scene_;
  std::optional<PixelSize> lastRequested_;
};

}  // namespace engine
