/*
 * Checks the renderer without a window, and the arithmetic that fits a frame into a window. A
 * headless renderer still keeps its settings and counts frames and enabled cameras, but it issues
 * no draw calls, returns empty pixels and turns a screenshot into a log line. The fit is tested as
 * a plain function on sizes, so none of these tests needs a display.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

TEST(HeadlessRenderer, KeepsStateDrawsNothingAndSkipsScreenshots) {
  RendererConfig config;
  config.headless = true;
  config.headlessScreen = {854, 480};
  auto r = Renderer::create(config);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->headless());
  EXPECT_EQ(r->window(), nullptr);
  EXPECT_EQ(r->screenSize(), (PixelSize{854, 480}));
  r->setResolution(PixelSize{960, 432});
  EXPECT_EQ(r->screenSize(), (PixelSize{960, 432}));
  // Clearing the override goes back to the configured headless size, not to the last resolution
  // set.
  r->setResolution(std::nullopt);
  EXPECT_EQ(r->screenSize(), (PixelSize{854, 480}));
  r->setAntiAliasing(4);
  EXPECT_EQ(r->antiAliasing(), 4);
  r->setAntiAliasing(1);
  EXPECT_EQ(r->antiAliasing(), 0) << "one sample is none";

  Mesh box = meshes::box();
  RenderScene scene;
  scene.meshes.push_back({&box, nullptr, Mat4::identity(), 0});
  CameraView on, off;
  off.enabled = false;
  r->beginFrame();
  r->drawCameras(scene, {on, off, on});
  EXPECT_EQ(r->stats().cameras, 2) << "disabled cameras are left out";
  EXPECT_EQ(r->stats().drawCalls, 0);
  r->present();
  EXPECT_EQ(r->frameCount(), 1u);
  EXPECT_EQ(r->nativeTexture(std::make_shared<const Texture>()), 0u);
  EXPECT_TRUE(r->readScreen().pixels.empty());

  const std::string path = (std::filesystem::temp_directory_path() / "headless_shot.png").string();
  // A file left by an earlier run would make the existence check below fail.
  std::filesystem::remove(path);
  // Capturing starts here so that messages from the earlier steps do not enter the count of one
  // line.
  LogCapture logs;
  EXPECT_FALSE(r->screenshot(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(logs.lines()[0], "screenshot skipped (headless): " + path);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(FrameFit, ScalesIntoTheWindowKeepingTheAspect) {
  struct Case {
    const char* name;
    PixelSize frame, window;
    FrameFit fit;
  };
  const Case cases[] = {
      {"same size", {1280, 720}, {1280, 720}, {0, 0, 1280, 720}},
      {"half size, scaled up", {640, 360}, {1280, 720}, {0, 0, 1280, 720}},
      {"narrower frame: bars left and right", {960, 720}, {1280, 720}, {160, 0, 960, 720}},
      {"wider frame: bars top and bottom", {960, 432}, {1280, 720}, {0, 72, 1280, 576}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The smaller ratio wins: for 960x432 in 1280x720 the ratios are 1.33 and 1.67, giving
    // 1280x576 and bars of (720 - 576) / 2 = 72.
    const FrameFit f = fitFrame(c.frame, c.window);
    EXPECT_EQ(f.x, c.fit.x);
    EXPECT_EQ(f.y, c.fit.y);
    EXPECT_EQ(f.width, c.fit.width);
    EXPECT_EQ(f.height, c.fit.height);
  }
  RendererConfig config;
  config.headless = true;
  // With no window to scale into, points pass through unchanged.
  EXPECT_EQ(Renderer::create(config)->windowToScreen({12, 34}), (Vec2{12, 34}));
}

}  // namespace
}  // namespace engine
