// The UI state drawn with Dear ImGui over a real frame (software GL under Xvfb).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target_image.h"
#include "engine/render/ui_drawer.h"
#include "engine/ui/layout.h"
#include "tests/engine_render/gl_fixture.h"

namespace engine {
namespace {

// Each test gets its own engine with a camera that clears to a dark grey and an empty canvas, so a
// pixel that differs from (10, 10, 10) was drawn by something the test added. TearDown unregisters
// the render system because the engine outlives it: members are destroyed in reverse order.
class GlUi : public testing::GlFixture {
 protected:
  void SetUp() override {
    GlFixture::SetUp();
    // Without this return, a failed GL setup would go on to use a renderer that may not exist.
    if (HasFatalFailure()) return;
    renderer()->setResolution(PixelSize{640, 360});
    rendering = std::make_unique<RenderSystem>(renderer());
    engine.addSystem(rendering.get());
    Entity& cam = engine.world().create("Main Camera");
    cam.add<Camera>().clear = ClearMode::Color;
    cam.get<Camera>()->clearColor = Color::rgb(10, 10, 10);
    canvas = &engine.world().create("Canvas");
    canvas->add<Canvas>();
  }
  void TearDown() override {
    if (rendering) engine.removeSystem(rendering.get());
  }
  // The anchor is a fraction of the parent, {0, 0} being bottom-left and {1, 1} top-right. Tests
  // that need a corner of the element on that anchor also set the pivot.
  Entity& element(const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset = {}) {
    Entity& e = engine.world().create(name, canvas);
    e.add<RectTransform>().set(anchor, size, offset);
    return e;
  }
  // Pixels of the frame inside an element's rectangle.
  std::vector<Rgb> pixelsOf(const RgbaImage& img, const Entity& e) {
    const Rect r = *screenRect(e, 640, 360);
    std::vector<Rgb> out;
    // The rectangle is measured from the bottom and the image from the top, so the rows are
    // flipped: y = 20 with height 60 covers rows 280 to 339.
    for (int y = static_cast<int>(360 - r.y - r.height); y < static_cast<int>(360 - r.y); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) out.push_back(at(img, x, y));
    return out;
  }
  RgbaImage frame() {
    engine.frame(0.02f);
    return renderer()->readScreen();
  }

  Engine engine;
  std::unique_ptr<RenderSystem> rendering;
  Entity* canvas = nullptr;
};

TEST_F(GlUi, FontsHaveTheGlyphsOfTheGamesLanguages) {
  ASSERT_NE(rendering->ui(), nullptr);
  EXPECT_TRUE(rendering->ui()->fontsLoaded());
  for (const char32_t c : {U'á', U'ã', U'ç', U'é', U'ñ', U'¡', U'¿', U'õ', U'€', U'…'}) {
    EXPECT_TRUE(rendering->ui()->hasGlyph(static_cast<unsigned>(c))) << static_cast<unsigned>(c);
  }
}

TEST_F(GlUi, PanelsTextsAndRichColoursAppearWhereTheyAre) {
  Entity& panel = element("Panel", {0.5f, 0.5f}, {800, 300});
  panel.add<Image>().color = Color::rgb(30, 44, 72);
  Entity& title = engine.world().create("Title", &panel);
  // The title fills the panel, so the pixels collected for the title below also contain the
  // panel's background.
  title.add<RectTransform>().stretch();
  Text& t = title.add<Text>();
  // Accented letters are mixed with bold and colour tags, so one string covers UTF-8 decoding, the
  // tag parser and the colour change.
  t.text = "¡Olá! <b>Ação</b> <color=#ff2020>Año</color>";
  t.fontSize = 64;
  Entity& button = element("Botao", {1, 0}, {300, 120}, {-20, 20});
  // With the pivot at its bottom-right corner, the button sits 20 units in from that corner of the
  // canvas.
  button.get<RectTransform>()->pivot = {1, 0};
  button.add<Image>().color = Color::rgb(40, 180, 90);
  button.add<Button>();

  const RgbaImage img = frame();
  const std::string path = (std::filesystem::temp_directory_path() / "gl_ui.png").string();
  ASSERT_TRUE(renderer()->screenshot(path));

  int white = 0, red = 0, panelColour = 0;
  // The thresholds skip the blended pixels on glyph edges. #ff2020 is (255, 32, 32), well inside
  // the red test, while white letters need three high channels.
  for (const Rgb& c : pixelsOf(img, title)) {
    if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
    if (c.r > 180 && c.g < 90 && c.b < 90) ++red;
    if (near(c, {30, 44, 72}, 3)) ++panelColour;
  }
  EXPECT_GT(white, 200) << "white letters";
  EXPECT_GT(red, 100) << "the coloured word";
  EXPECT_GT(panelColour, 10000) << "the panel behind";
  const Rect b = *screenRect(button, 640, 360);
  EXPECT_TRUE(near(at(img, static_cast<int>(b.center().x), static_cast<int>(360 - b.center().y)), {40, 180, 90}));
  EXPECT_TRUE(near(at(img, 5, 5), {10, 10, 10})) << "the 3D view shows outside the UI";

  // An inactive element and its children are not drawn.
  panel.setActive(false);
  int left = 0;
  // Just the parent was switched off, yet the title must vanish with it. The button is still
  // drawn, so the zero count also depends on its rectangle not overlapping the title's.
  for (const Rgb& c : pixelsOf(frame(), title))
    if (!near(c, {10, 10, 10})) ++left;
  EXPECT_EQ(left, 0);
  // Setting KEEP_SHOTS in the environment leaves the picture on disk for viewing.
  if (!std::getenv("KEEP_SHOTS")) std::filesystem::remove(path);
}

TEST_F(GlUi, ControlsShowTheirState) {
  Entity& toggleE = element("Toggle", {0, 1}, {300, 80}, {40, -40});
  toggleE.get<RectTransform>()->pivot = {0, 1};
  Toggle& toggle = toggleE.add<Toggle>();
  Entity& slider = element("Slider", {0.5f, 0.5f}, {600, 60});
  Slider& s = slider.add<Slider>();
  s.setValue(0.25f);
  Entity& map = element("Map", {1, 1}, {200, 200}, {-10, -10});
  map.get<RectTransform>()->pivot = {1, 1};
  map.add<RawImage>();
  // One target is shared by the map camera, which draws into it, and by the image, which shows it;
  // the magenta clear colour proves the link without any mesh in the scene.
  auto target = std::make_shared<RenderTarget>(32, 32);
  map.add<RenderTargetImage>().target = target;
  Entity& mapCam = engine.world().create("MapCamera");
  Camera& mc = mapCam.add<Camera>();
  mc.target = target;
  mc.clear = ClearMode::Color;
  mc.clearColor = Color::rgb(200, 0, 200);
  mc.priority = -1;

  auto countYellow = [](const std::vector<Rgb>& px) {
    int n = 0;
    for (const Rgb& c : px)
      if (c.r > 200 && c.g > 150 && c.b < 60) ++n;
    return n;
  };
  RgbaImage img = frame();
  // Taken as a baseline while the toggle is off, so that yellow already inside its rectangle does
  // not count as the filled box.
  const int offBox = countYellow(pixelsOf(img, toggleE));
  // The slider is filled up to a quarter of its track.
  const Rect sr = *screenRect(slider, 640, 360);
  const int cy = static_cast<int>(360 - sr.center().y);
  // The samples at 15% and 60% of the width lie on either side of the 25% fill and well away from
  // its edge. The wide tolerance of 90 on the second leaves room for the track's own colour.
  EXPECT_GT(at(img, static_cast<int>(sr.x + sr.width * 0.15f), cy).g, 150);
  EXPECT_TRUE(near(at(img, static_cast<int>(sr.x + sr.width * 0.6f), cy), {10, 10, 10}, 90));
  // The minimap image shows its camera's picture.
  const Rect mr = *screenRect(map, 640, 360);
  EXPECT_TRUE(near(at(img, static_cast<int>(mr.center().x), static_cast<int>(360 - mr.center().y)), {200, 0, 200}));

  toggle.setIsOn(true);
  img = frame();
  EXPECT_GT(countYellow(pixelsOf(img, toggleE)), offBox + 50) << "the box fills when on";

  // A named picture on an image, tinted by the image's colour; an unknown name is a plain panel.
  auto picture = std::make_shared<Texture>();
  picture->width = picture->height = 2;
  picture->rgba.assign(16, 0);
  // Four pixels of four bytes each: byte 1 is green and byte 3 alpha, so pixel 2 sets bytes 9 and
  // 11. The result is an opaque green square.
  for (int i = 0; i < 4; ++i) picture->rgba[static_cast<size_t>(i) * 4 + 1] = picture->rgba[i * 4 + 3] = 255;
  rendering->ui()->setSprite("logo", picture);
  Entity& logo = element("Logo", {0, 0}, {100, 100}, {60, 60});
  // Neither image sets a colour. The plain one comes out white, and that default tint leaves the
  // picture's green unchanged.
  logo.add<Image>().sprite = "logo";
  Entity& plain = element("Plain", {0, 0}, {100, 100}, {200, 60});
  plain.add<Image>().sprite = "missing";
  img = frame();
  const Rect lr = *screenRect(logo, 640, 360), pr = *screenRect(plain, 640, 360);
  EXPECT_TRUE(near(at(img, static_cast<int>(lr.center().x), static_cast<int>(360 - lr.center().y)), {0, 255, 0}));
  EXPECT_TRUE(near(at(img, static_cast<int>(pr.center().x), static_cast<int>(360 - pr.center().y)), {255, 255, 255}));
}

TEST_F(GlUi, NameTagsFollowTheirEntityOnScreen) {
  Entity& cam = *engine.world().find("Main Camera");
  // The tag at z = 0 is ten units in front of the camera; the second half of the test moves it
  // behind.
  cam.transform().setPosition({0, 0, -10});
  Entity& tag = engine.world().create("NameTag");
  tag.transform().setPosition({3, 1, 0});
  Canvas& c = tag.add<Canvas>();
  c.mode = Canvas::Mode::World;
  c.worldSize = {200, 50};
  // At this scale the 200 by 50 canvas measures 2 by 0.5 units in the world.
  c.worldScale = 0.01f;
  Entity& label = engine.world().create("Nome", &tag);
  label.add<RectTransform>().stretch();
  Text& t = label.add<Text>();
  t.text = "JOGADOR";
  t.fontSize = 40;
  t.color = Color::rgb(255, 255, 0);
  const RgbaImage img = frame();
  // The point is compared with image rows as it is, without the flip that screenRect needs.
  const Vec3 p = cam.get<Camera>()->worldToScreenPoint({3, 1, 0}, {640, 360});
  int yellow = 0, elsewhere = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      const Rgb px = at(img, x, y);
      if (!(px.r > 150 && px.g > 150 && px.b < 80)) continue;
      // Yellow must fall within 80 columns and 30 rows of the projected point. Counting what lies
      // elsewhere catches a tag drawn in the wrong place or twice.
      if (std::abs(x - p.x) < 80 && std::abs(y - p.y) < 30) ++yellow;
      else ++elsewhere;
    }
  EXPECT_GT(yellow, 30) << "the tag is drawn around its entity";
  EXPECT_EQ(elsewhere, 0);
  // At z = -20 the tag is ten units behind the camera. A projection that ignored the sign of the
  // depth could still put it on the screen.
  tag.transform().setPosition({0, 0, -20});  // behind the camera
  int behind = 0;
  const RgbaImage img2 = frame();
  // Four bytes per pixel, with red at i and blue at i + 2. Green is not tested, so this is looser
  // than the check above and catches a red tint too.
  for (size_t i = 0; i < img2.pixels.size(); i += 4)
    if (img2.pixels[i] > 150 && img2.pixels[i + 2] < 80) ++behind;
  EXPECT_EQ(behind, 0);
}

}  // namespace
}  // namespace engine
