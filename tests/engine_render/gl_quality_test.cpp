// The quality level the game asks for changes what is drawn (software GL under
// Xvfb): Low lights a street of lamps with its two nearest lamps and leaves
// small far props out; Ultra lights every lamp and smooths the edges.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "tests/engine_render/gl_fixture.h"

namespace engine {
namespace {

constexpr PixelSize kSize{1280, 720};

class GlQuality : public testing::GlFixture {
 protected:
  void SetUp() override {
    GlFixture::SetUp();
    if (HasFatalFailure()) return;
    renderer()->setResolution(kSize);
    rendering = std::make_unique<RenderSystem>(renderer());
    engine.addSystem(rendering.get());
    World& w = engine.world();
    // A dark night: no ambient light, no sun.
    auto& look = w.create("Ambiente").add<RenderSettings>();
    look.environment.ambientIntensity = 0;
    Entity& ground = w.create("Chao");
    ground.add<MeshRenderer>(std::make_shared<Mesh>(meshes::plane(200, 200, 8)),
                             std::make_shared<Material>(Color{0.8f, 0.8f, 0.8f}));
    // Eight lamps along the street, nearest to farthest from the camera.
    for (int i = 0; i < 8; ++i) {
      Entity& lamp = w.create("Poste" + std::to_string(i));
      lamp.transform().setPosition(lampAt(i));
      Light& l = lamp.add<Light>();
      l.type = LightType::Point;
      l.range = 5;
      l.intensity = 2;
    }
    // A sign 1 m across, 190 m down the street: about 3 pixels tall on this 720-pixel view.
    Entity& prop = w.create("Placa");
    prop.transform().setPosition(kProp);
    auto& paint = prop.add<MeshRenderer>(std::make_shared<Mesh>(meshes::box()),
                                         std::make_shared<Material>(Color{1, 0.1f, 0.1f}));
    paint.editMaterial().emission = Color{1, 0.1f, 0.1f};
    Entity& cam = w.create("Main Camera");
    cam.transform().setPosition({0, 6, -6});
    cam.transform().setRotation(Quat::euler(12, 0, 0));
    Camera& c = cam.add<Camera>();
    c.clear = ClearMode::Color;
    c.clearColor = Color::black();
    camera = &c;
  }
  void TearDown() override {
    if (rendering) engine.removeSystem(rendering.get());
    if (renderer()) renderer()->setQualityLevel(kDefaultQualityLevel);  // the renderer is shared by the tests
  }
  static constexpr Vec3 kProp{0, 3, 190};
  static Vec3 lampAt(int i) { return {i % 2 ? 3.0f : -3.0f, 1, 4.0f + 7.0f * i}; }
  RgbaImage frameAt(int level) {
    engine.screen.qualityLevel = level;
    engine.frame(0.02f);
    return renderer()->readScreen();
  }
  Rgb groundUnder(const RgbaImage& img, int lamp) {
    const Vec3 p = camera->worldToScreenPoint(lampAt(lamp) - Vec3{0, 1, 0}, kSize);
    return at(img, p);
  }

  Engine engine;
  std::unique_ptr<RenderSystem> rendering;
  Camera* camera = nullptr;
};

TEST_F(GlQuality, LowLightsTheNearestLampsAndUltraEveryLamp) {
  const RgbaImage low = frameAt(0);
  const RgbaImage ultra = frameAt(4);
  for (int lamp : {0, 1}) {
    EXPECT_GT(brightness(groundUnder(low, lamp)), 150) << "lamp " << lamp << " lights Low too";
    EXPECT_GT(brightness(groundUnder(ultra, lamp)), 150) << "lamp " << lamp;
  }
  for (int lamp : {2, 4, 6}) {
    EXPECT_LT(brightness(groundUnder(low, lamp)), 30) << "lamp " << lamp << " is out on Low";
    EXPECT_GT(brightness(groundUnder(ultra, lamp)), 100) << "lamp " << lamp << " lights on Ultra";
  }
  int differ = 0;
  for (size_t i = 0; i < low.pixels.size(); i += 4)
    if (std::abs(low.pixels[i] - ultra.pixels[i]) > 30) ++differ;
  EXPECT_GT(differ, 500) << "the two levels look different";
}

TEST_F(GlQuality, SmallFarPropsAreLeftOutOnLowAndDrawnFromHigh) {
  const Vec3 prop = camera->worldToScreenPoint(kProp, kSize);
  const int drawsLow = [&] {
    const Rgb c = at(frameAt(0), prop);
    EXPECT_LT(c.r, 40) << "left out on Low " << c;
    return rendering->renderer().stats().drawCalls;
  }();
  const Rgb high = at(frameAt(2), prop);
  EXPECT_GT(high.r, 150) << "drawn on High " << high;
  EXPECT_LT(drawsLow, rendering->renderer().stats().drawCalls) << "one draw fewer on Low";
}

TEST_F(GlQuality, UltraSmoothsEdgesInACamerasOwnTargetToo) {
  // The lamps' street seen into a target, as dynamic resolution draws the 3D view.
  auto rt = std::make_shared<RenderTarget>(320, 180);
  camera->target = rt;
  auto blended = [&](int level) {
    frameAt(level);
    const RgbaImage img = renderer()->readTarget(*rt);
    int n = 0;  // pixels of the sign's edge against the black night: neither lit nor dark
    for (size_t i = 0; i < img.pixels.size(); i += 4)
      if (img.pixels[i] > 40 && img.pixels[i] < 200 && img.pixels[i + 1] < 40) ++n;
    return n;
  };
  // The sign, close and large, tilted so that its edges cross pixels.
  Entity* prop = engine.world().find("Placa");
  ASSERT_NE(prop, nullptr);
  prop->transform().setPositionAndRotation({0, 4, 4}, Quat::euler(0, 0, 30));
  EXPECT_EQ(blended(0), 0) << "hard edges on Low";
  EXPECT_GT(blended(4), 20) << "edge pixels blended on Ultra";
  EXPECT_GE(renderer()->antiAliasing(), 4) << "8 samples, or the most the driver offers";
}

}  // namespace
}  // namespace engine
