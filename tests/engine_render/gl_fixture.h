#pragma once
// Tests that draw: a virtual display and one windowed renderer per test
// program, and pixel helpers.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/render/renderer.h"
#include "tests/engine_render/virtual_display.h"

namespace engine {

struct Rgb {
  int r, g, b;
};
Rgb at(const RgbaImage& img, int x, int y);
inline Rgb at(const RgbaImage& img, Vec3 screenPoint) {
  return at(img, static_cast<int>(screenPoint.x), static_cast<int>(screenPoint.y));
}
bool near(Rgb a, Rgb b, int tolerance = 6);
inline int brightness(Rgb c) { return c.r + c.g + c.b; }
std::ostream& operator<<(std::ostream& o, Rgb c);

namespace testing {

class GlFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // Fails the test when there is no display or no GL 3.3 window.
  void SetUp() override;
  static const std::shared_ptr<Renderer>& renderer() { return renderer_; }

 private:
  static VirtualDisplay* display_;
  static std::shared_ptr<Renderer> renderer_;
};

}  // namespace testing
}  // namespace engine
