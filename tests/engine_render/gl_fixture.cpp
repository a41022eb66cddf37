/*
 * Owns the display and renderer that the tests of a suite share, and reads and compares single
 * pixels. Suite setup cannot stop a test by itself, so it leaves an error text or a null renderer
 * behind, and SetUp turns either into a failure before each test body.
 */
#include "tests/engine_render/gl_fixture.h"

#include <dlfcn.h>

#include <cstdlib>

// Mesa, X11 and SDL keep some process-lifetime allocations that are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\nleak:libGL.so\nleak:libGLdispatch\nleak:libX11\nleak:libxcb\nleak:libSDL2\n"
         "leak:swrast_dri\nleak:libLLVM\nleak:libdbus\n";
}

namespace engine {

Rgb at(const RgbaImage& img, int x, int y) {
  // Points outside the picture read the nearest edge pixel, so a projected point just off screen
  // stays in bounds.
  x = std::clamp(x, 0, static_cast<int>(img.width) - 1);
  y = std::clamp(y, 0, static_cast<int>(img.height) - 1);
  const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

namespace testing {

VirtualDisplay* GlFixture::display_ = nullptr;
std::shared_ptr<Renderer> GlFixture::renderer_;

void GlFixture::SetUpTestSuite() {
  // Keep the GL driver loaded to the end so that the leak report can name it.
  for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"})
    dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
  display_ = new VirtualDisplay();
  // Leaves renderer_ null; SetUp reports the display's error first.
  if (!display_->error().empty()) return;
  RendererConfig config;
  config.window.width = 320;
  config.window.height = 180;
  config.window.vsync = false;
  config.window.hidden = true;
  renderer_ = Renderer::create(config);
}

void GlFixture::TearDownTestSuite() {
  // The renderer's window lives on the display, so it has to go first.
  renderer_.reset();
  delete display_;
  display_ = nullptr;
}

void GlFixture::SetUp() {
  ASSERT_TRUE(display_->error().empty()) << display_->error();
  ASSERT_NE(renderer_, nullptr) << "no OpenGL 3.3 window on the virtual display";
}

}  // namespace testing
}  // namespace engine
