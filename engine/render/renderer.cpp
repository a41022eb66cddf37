/*
 * Fronts the GL backend with calls that also work without one: size, quality and frame counts are
 * kept here, and drawing is passed on only when backend_ exists. A frame runs from beginFrame()
 * through the camera draws and bindScreen() to present(), and each of these hands over the current
 * screenSize(). create() returns a renderer with both window and backend or with neither, so
 * present() can use the window whenever there is a backend.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/gl_backend.h"

namespace engine {

// The smaller axis ratio makes the whole frame fit, and the leftover is split evenly. A 1280x720
// frame in a 1000x1000 window scales by 0.78125 to 1000x562, at x 0 and y 219.
FrameFit fitFrame(PixelSize frame, PixelSize window) {
  const float scale = std::min(static_cast<float>(window.width) / static_cast<float>(std::max(frame.width, 1)),
                               static_cast<float>(window.height) / static_cast<float>(std::max(frame.height, 1)));
  const int w = static_cast<int>(frame.width * scale), h = static_cast<int>(frame.height * scale);
  return {(window.width - w) / 2, (window.height - h) / 2, w, h};
}

std::unique_ptr<Renderer> Renderer::create(const RendererConfig& config) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->headlessScreen_ = config.headlessScreen;
  if (config.headless) return r;
  r->window_ = Window::open(config.window);
  if (!r->window_) return nullptr;
  r->backend_ = std::make_unique<GlBackend>();
  // Returning null here still runs the destructor, which takes the backend down before the window.
  if (!r->backend_->ok()) {
    log("render: the GL programs are not usable");
    return nullptr;
  }
  return r;
}

Renderer::~Renderer() {
  backend_.reset();  // GL objects go before the context
  window_.reset();
}

PixelSize Renderer::screenSize() const {
  if (resolution_) return *resolution_;
  if (!window_) return headlessScreen_;
  const PixelSize s = window_->drawableSize();
  return {std::max(s.width, 1), std::max(s.height, 1)};
}

void Renderer::setResolution(std::optional<PixelSize> size) {
  if (size) size = PixelSize{std::max(size->width, 1), std::max(size->height, 1)};
  resolution_ = size;
}

Vec2 Renderer::windowToScreen(Vec2 p) const {
  if (!window_) return p;
  const PixelSize win = window_->size();
  const PixelSize screen = screenSize();
  // Fitted with size() and not drawableSize(), because p is in window coordinates, and the two can
  // differ on high-density displays.
  const FrameFit fit = fitFrame(screen, win);
  if (fit.width <= 0 || fit.height <= 0) return p;
  // Undoes the fit. With the 1280x720 screen in a 1000x1000 window, point (500, 500) gives x 500 *
  // 1280 / 1000 = 640 and y (500 - 219) * 720 / 562 = 360. Points on the bars land outside the
  // screen's range.
  return {(p.x - fit.x) * screen.width / fit.width, (p.y - fit.y) * screen.height / fit.height};
}

void Renderer::setAntiAliasing(int samples) {
  samples_ = samples > 1 ? samples : 0;
  // The backend answers with the count it settled on, so antiAliasing() reports that and not the
  // request.
  if (backend_) samples_ = backend_->setSamples(samples_);
}

void Renderer::setQualityLevel(int level) {
  qualityLevel_ = std::clamp(level, 0, kQualityLevels - 1);
  quality_ = qualitySettings(qualityLevel_);
  // Replaces any sample count set by hand earlier.
  setAntiAliasing(quality_.antiAliasing);
}

void Renderer::beginFrame() {
  stats_ = {};
  ++frames_;
  if (backend_) backend_->beginFrame(screenSize());
}

void Renderer::drawCamera(const RenderScene& scene, const CameraView& camera) {
  if (backend_) backend_->drawCamera(scene, camera, screenSize(), quality_, stats_);
  else ++stats_.cameras;
}

void Renderer::drawCameras(const RenderScene& scene, std::vector<CameraView> cameras) {
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const CameraView& a, const CameraView& b) { return a.priority < b.priority; });
  for (const CameraView& c : cameras)
    if (c.enabled) drawCamera(scene, c);
}

void Renderer::blitToScreen(const RenderTarget& source) {
  if (backend_) backend_->blitToScreen(source, screenSize());
}

void Renderer::bindScreen() {
  if (backend_) backend_->bindScreen(screenSize());
}

void Renderer::present() {
  // Ages the pool when headless too, so idle targets are dropped there as well.
  pool_.endFrame();
  if (backend_) backend_->present(*window_, screenSize());
}

bool Renderer::screenshot(const std::string& path) {
  if (!backend_) {
    log("screenshot skipped (headless): " + path);
    return false;
  }
  const bool ok = writePng(path, backend_->readScreen(screenSize()));
  if (ok) log("screenshot: " + path);
  return ok;
}

RgbaImage Renderer::readScreen() { return backend_ ? backend_->readScreen(screenSize()) : RgbaImage{}; }
RgbaImage Renderer::readTarget(const RenderTarget& target) {
  return backend_ ? backend_->readTarget(target) : RgbaImage{};
}
unsigned Renderer::nativeTexture(const std::shared_ptr<const Texture>& texture) {
  return backend_ && texture ? backend_->texture(texture) : 0;
}
unsigned Renderer::nativeTexture(const RenderTarget& target) {
  return backend_ ? backend_->targetTexture(target) : 0;
}

}  // namespace engine
