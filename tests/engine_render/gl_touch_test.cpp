// The touch controls drawn over a real frame (software GL under Xvfb): round,
// translucent, brighter under a finger, the stick's knob following the thumb.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"
#include "tests/engine_render/gl_fixture.h"

namespace engine {
namespace {

constexpr PixelSize kSize{640, 360};
const Rgb kBackground{10, 10, 10};

// Members are destroyed in reverse order of declaration, so the render system goes before the
// engine that holds a raw pointer to it. TearDown therefore unregisters it first.
class GlTouch : public testing::GlFixture {
 protected:
  void SetUp() override {
    GlFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // here before the renderer is used.
    if (HasFatalFailure()) return;
    renderer()->setResolution(kSize);
    rendering = std::make_unique<RenderSystem>(renderer());
    engine.addSystem(&ui);
    engine.addSystem(rendering.get());
    Entity& cam = engine.world().create("Main Camera");
    cam.add<Camera>().clear = ClearMode::Color;
    cam.get<Camera>()->clearColor = Color::rgb(10, 10, 10);
    canvas = &engine.world().create("CanvasStick");
    canvas->add<Canvas>();
    engine.frame(0.02f);  // the screen's size reaches the layout
  }
  void TearDown() override {
    // Stays null when SetUp returned early, hence the check.
    if (rendering) engine.removeSystem(rendering.get());
    engine.removeSystem(&ui);
  }
  Entity& element(const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset) {
    Entity& e = engine.world().create(name, canvas);
    e.add<RectTransform>().set(anchor, size, offset);
    return e;
  }
  // The optional is dereferenced unchecked, so the element must have a rectangle the layout can
  // resolve.
  Rect rectOf(const Entity& e) { return *screenRect(e, kSize.width, kSize.height); }
  // A point of the frame given in screen pixels from the bottom-left.
  static Rgb pixel(const RgbaImage& img, Vec2 p) {
    // Layout y grows upwards while image rows count from the top: y = 0 reads row 359 and y = 40
    // reads row 319.
    return at(img, static_cast<int>(p.x), kSize.height - 1 - static_cast<int>(p.y));
  }
  RgbaImage frame() {
    engine.frame(0.02f);
    return renderer()->readScreen();
  }

  UiSystem ui;
  Engine engine;
  std::unique_ptr<RenderSystem> rendering;
  Entity* canvas = nullptr;
};

TEST_F(GlTouch, ControlsAreDrawnRoundAndShowTheFingerOnThem) {
  auto& jump = element("BotaoPular", {1, 0}, {120, 120}, {-40, 40}).add<TouchButton>();
  jump.virtualButton = "btnJump";
  auto& stick = element("Analogico", {0, 0}, {240, 240}, {40, 40}).add<TouchStick>();
  element("AreaOlhar", {0.5f, 1}, {400, 200}, {0, -20}).add<TouchPad>();
  const Rect b = rectOf(jump.entity()), s = rectOf(stick.entity());
  // A point 35% of the width from the centre is 70% of the way to the rim: on the base when the
  // stick rests, under the knob when it is pushed right.
  const Vec2 right = s.center() + Vec2{s.width * 0.35f, 0};

  const RgbaImage idle = frame();
  const Rgb button = pixel(idle, b.center()), knob = pixel(idle, s.center());
  EXPECT_GT(brightness(button), brightness(kBackground) + 60) << "a translucent disc, not blank: " << button;
  EXPECT_LT(brightness(button), 600) << "translucent, the game shows through: " << button;
  // Three pixels in from the corner is outside the inscribed circle for any square wider than
  // about 21 pixels, so a square button would fail here.
  EXPECT_TRUE(near(pixel(idle, {b.x + 3, b.y + 3}), kBackground)) << "round: the corner stays clear";
  EXPECT_GT(brightness(knob), brightness(button)) << "the stick's knob rests in the middle";
  EXPECT_GT(brightness(pixel(idle, right)), brightness(kBackground) + 20) << "over the stick's base";
  EXPECT_LT(brightness(pixel(idle, right)), brightness(knob));

  // Separate touch ids act as two fingers, so the button and the stick are held in the same frame.
  engine.input.setTouch(1, b.center());
  engine.input.setTouch(2, s.center());
  // The picture is dropped; this frame lets the stick see the finger land on its centre before the
  // next one moves it.
  frame();
  // A full width from the centre is twice the radius, so the finger leaves the rectangle and the
  // stick has to keep following a touch that began on it.
  engine.input.setTouch(2, s.center() + Vec2{s.width, 0});  // the thumb pushes right, off the rim
  const RgbaImage held = frame();
  EXPECT_GT(brightness(pixel(held, b.center())), brightness(button) + 30) << "brighter under the finger";
  EXPECT_GT(brightness(pixel(held, right)), brightness(pixel(idle, right)) + 60) << "the knob went right";
  EXPECT_LT(brightness(pixel(held, s.center())), brightness(knob)) << "and left the middle";

  engine.input.endTouch(1);
  engine.input.endTouch(2);
  const RgbaImage back = frame();
  EXPECT_TRUE(near(pixel(back, s.center()), knob)) << "the knob springs back";
  EXPECT_TRUE(near(pixel(back, b.center()), button));
}

}  // namespace
}  // namespace engine
