// Draws real frames through OpenGL (software Mesa under Xvfb) and checks the
// pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/renderer.h"
#include "tests/engine_render/gl_fixture.h"

namespace engine {
namespace {

// Equal to the fixture's window size, so a frame fills the window without bars and (160, 90) is
// the centre pixel.
constexpr PixelSize kSize{320, 180};

// Draws a scene through a list of cameras on the suite's shared renderer and returns the pixels.
// Renderer state outlives a test: the resolution is set again before each one, but a test that
// changes other settings has to restore them itself.
class GlRender : public testing::GlFixture {
 protected:
  void SetUp() override {
    GlFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // null renderer would be used below.
    if (HasFatalFailure()) return;
    renderer_ = renderer();
    renderer_->setResolution(kSize);
  }
  RgbaImage frame(const RenderScene& scene, std::vector<CameraView> cameras) {
    renderer_->beginFrame();
    renderer_->drawCameras(scene, std::move(cameras));
    renderer_->present();
    return renderer_->readScreen();
  }
  // Clears to a flat colour instead of the sky, so uncovered pixels have a known value. The pose
  // stays at its default, at the origin looking along +z, which is why the tests place their quads
  // at positive z.
  static CameraView solid(Color c, float priority) {
    CameraView cam;
    cam.clear = ClearMode::Color;
    cam.clearColor = c;
    cam.priority = priority;
    return cam;
  }

  std::shared_ptr<Renderer> renderer_;
};

// A red box on green ground under the sky, seen from the front and above.
struct BoxScene {
  Mesh ground = meshes::plane(60, 60);
  Mesh box = meshes::box({2, 2, 2});
  Material grass{Color{0.30f, 0.65f, 0.25f}};
  Material paint{Color{0.85f, 0.10f, 0.10f}};
  RenderScene scene;
  CameraView camera;
  BoxScene() {
    // The draws keep pointers to the meshes and materials in this object. A copied or moved
    // BoxScene would still point into the old one.
    scene.meshes.push_back({&ground, &grass, Mat4::identity(), 0});
    scene.meshes.push_back({&box, &paint, Mat4::translation({0, 1, 0}), 0});
    LightDesc sun;
    // The light travels down and toward +z, so it falls on the box's front face, the side the
    // camera at z -8 sees.
    sun.direction = Vec3{0.4f, -1, 0.6f}.normalized();
    scene.lights.push_back(sun);
    camera.position = {0, 3, -8};
    camera.rotation = Quat::euler(12, 0, 0);
  }
};

TEST_F(GlRender, BoxSceneToPngShowsTheBoxWhereItStands) {
  BoxScene s;
  frame(s.scene, {s.camera});
  const std::string path = (std::filesystem::temp_directory_path() / "gl_box_scene.png").string();
  LogCapture logs;
  ASSERT_TRUE(renderer_->screenshot(path));
  EXPECT_TRUE(logs.contains("screenshot: " + path));
  const std::optional<RgbaImage> png = readPng(path);
  ASSERT_TRUE(png);
  const RgbaImage& img = *png;
  ASSERT_EQ(img.width, static_cast<uint32_t>(kSize.width));
  ASSERT_EQ(img.height, static_cast<uint32_t>(kSize.height));

  std::set<uint32_t> colours;
  // Packs red, green and blue into one integer and leaves alpha out, so the set counts distinct
  // visible colours.
  for (size_t i = 0; i < img.pixels.size(); i += 4)
    colours.insert(img.pixels[i] | img.pixels[i + 1] << 8 | img.pixels[i + 2] << 16);
  EXPECT_GT(colours.size(), 20u) << "not a blank frame";

  const Rgb box = at(img, s.camera.worldToScreenPoint({0, 1, -1}, kSize));  // middle of the front face
  // Ratios between channels hold under different light strengths, where exact values would not.
  EXPECT_GT(box.r, 2 * box.g) << box;
  EXPECT_GT(box.r, 2 * box.b) << box;
  const Rgb ground = at(img, s.camera.worldToScreenPoint({-6, 0, 0}, kSize));
  EXPECT_GT(ground.g, ground.r) << ground;
  EXPECT_GT(ground.g, ground.b) << ground;
  const Rgb sky = at(img, kSize.width / 2, 2);
  EXPECT_GT(sky.b, sky.r) << sky;
  // Setting KEEP_SHOTS to any value keeps the picture for a look by eye.
  if (!std::getenv("KEEP_SHOTS")) std::filesystem::remove(path);
}

TEST_F(GlRender, HigherPriorityCamerasDrawOnTop) {
  RenderScene empty;
  CameraView left = solid(colors::green, 9);
  left.viewport = {0, 0, 0.5f, 1};
  // Listed out of order on purpose.
  const RgbaImage img = frame(empty, {left, solid(colors::red, 5), solid(colors::blue, 1)});
  // Blue is drawn first, red covers it, then green covers the left half, x 0 to 159. So x 10 is
  // green and x 300 stays red.
  EXPECT_TRUE(near(at(img, 10, 90), {0, 255, 0})) << at(img, 10, 90);
  EXPECT_TRUE(near(at(img, 300, 90), {255, 0, 0})) << at(img, 300, 90);

  // Priority 20 would put it over the blue camera if it were drawn.
  CameraView hidden = solid(colors::yellow, 20);
  hidden.enabled = false;
  const RgbaImage img2 = frame(empty, {solid(colors::blue, 1), hidden});
  EXPECT_TRUE(near(at(img2, 160, 90), {0, 0, 255})) << "a disabled camera draws nothing";
}

TEST_F(GlRender, RenderTargetsCaptureAndShowACameraView) {
  // A top-down orthographic camera (a minimap) draws a red box into a texture.
  BoxScene s;
  auto map = std::make_shared<RenderTarget>(64, 64);
  CameraView top = solid(Color{1, 1, 0}, 0);
  top.position = {0, 50, 0};
  top.rotation = Quat::euler(90, 0, 0);
  top.orthographic = true;
  top.orthographicSize = 10;
  top.target = map;
  // Bit n admits layer n, so this camera sees layer 3 and the ground on layer 0 drops out.
  top.cullingMask = 1u << 3;
  s.scene.meshes[1].layer = 3;  // only the box is on the map's layer
  frame(s.scene, {top});
  const RgbaImage shot = renderer_->readTarget(*map);
  ASSERT_EQ(shot.width, 64u);
  EXPECT_GT(at(shot, 32, 32).r, 150);
  EXPECT_LT(at(shot, 32, 32).b, 80);
  EXPECT_TRUE(near(at(shot, 2, 2), {255, 255, 0})) << "ground is culled, so the clear colour shows";

  // The texture shown on a quad in front of a camera.
  Mesh quad = meshes::quad(4, 4);
  Material screen;
  screen.shading = Shading::Unlit;
  screen.renderTexture = map;
  RenderScene wall;
  wall.meshes.push_back({&quad, &screen, Mat4::translation({0, 0, 3}), 0});
  renderer_->beginFrame();
  renderer_->drawCamera(s.scene, top);  // refresh the map in the same frame
  renderer_->drawCamera(wall, solid(Color::black(), 1));
  const RgbaImage seen = renderer_->readScreen();
  EXPECT_GT(at(seen, 160, 90).r, 150) << at(seen, 160, 90);
  EXPECT_TRUE(near(at(seen, 3, 3), {0, 0, 0})) << "outside the quad";

  // A target first used as a texture in the middle of a camera's drawing
  // leaves that camera drawing where it was: the red quad after it still
  // reaches the screen.
  auto fresh = std::make_shared<RenderTarget>(16, 16);
  Material showsFresh;
  showsFresh.shading = Shading::Unlit;
  showsFresh.renderTexture = fresh;
  Material redGlass{colors::red};
  redGlass.shading = Shading::Unlit;
  redGlass.blend = Blend::Alpha;  // drawn after the opaque quad
  RenderScene two;
  two.meshes.push_back({&quad, &showsFresh, Mat4::translation({-2.5f, 0, 6}), 0});
  two.meshes.push_back({&quad, &redGlass, Mat4::translation({2.5f, 0, 6}), 0});
  // The blue clear colour tells a quad drawn black from one that was not drawn at all.
  const CameraView front = solid(colors::blue, 0);
  const RgbaImage both = frame(two, {front});
  EXPECT_TRUE(near(at(both, front.worldToScreenPoint({2.5f, 0, 6}, kSize)), {255, 0, 0}))
      << at(both, front.worldToScreenPoint({2.5f, 0, 6}, kSize));
  EXPECT_TRUE(near(at(both, front.worldToScreenPoint({-2.5f, 0, 6}, kSize)), {0, 0, 0})) << "the new target is cleared";

  // Copied over the whole screen.
  renderer_->blitToScreen(*map);
  EXPECT_TRUE(near(at(renderer_->readScreen(), 2, 2), {255, 255, 0}));
}

TEST_F(GlRender, EditedMeshesAreUploadedAgain) {
  auto tinted = std::make_unique<Mesh>(meshes::quad(10, 10));
  tinted->dynamic = true;
  tinted->setColors(std::vector<Color>(4, colors::red));
  Material unlit;
  unlit.shading = Shading::Unlit;
  RenderScene scene;
  scene.meshes.push_back({tinted.get(), &unlit, Mat4::translation({0, 0, 5}), 0});
  EXPECT_TRUE(near(at(frame(scene, {solid(Color::black(), 0)}), 160, 90), {255, 0, 0}));
  // The mesh object and its address stay the same, so the renderer has to notice the edit itself;
  // a stale GPU copy would still show red.
  tinted->setColors(std::vector<Color>(4, colors::blue));
  EXPECT_TRUE(near(at(frame(scene, {solid(Color::black(), 0)}), 160, 90), {0, 0, 255}));

  // A broken mesh is skipped with one log line instead of reading out of bounds.
  LogCapture logs;
  // The quad has vertices 0 to 3, so index 7 is out of range.
  tinted->setTriangles({0, 1, 7});
  EXPECT_TRUE(near(at(frame(scene, {solid(Color::black(), 0)}), 160, 90), {0, 0, 0}));
  frame(scene, {solid(Color::black(), 0)});
  // Two frames drew the broken mesh, yet one line is expected: the complaint comes once, not per
  // frame.
  EXPECT_EQ(logs.lines().size(), 1u);
  tinted.reset();  // its GPU copy is freed at the next frame
  // The scene still holds a raw pointer to the destroyed mesh, so this draw must go before the
  // next frame reads it.
  scene.meshes.clear();
  frame(scene, {solid(Color::black(), 0)});
}

TEST_F(GlRender, LambertLightingFogAndEmission) {
  Mesh wall = meshes::quad(10, 10);  // faces the camera (-z)
  Material grey{Color{0.6f, 0.6f, 0.6f}};
  RenderScene scene;
  scene.meshes.push_back({&wall, &grey, Mat4::translation({0, 0, 5}), 0});
  LightDesc light;
  light.direction = Vec3::forward();  // shines onto the wall's front
  scene.lights.push_back(light);
  const CameraView cam = solid(Color::black(), 0);
  const Rgb lit = at(frame(scene, {cam}), 160, 90);
  scene.lights[0].direction = Vec3::back();  // from behind the wall
  // With the light behind the wall its direct share is gone. This colour is the baseline for the
  // emission and fog checks below.
  const Rgb unlit = at(frame(scene, {cam}), 160, 90);
  EXPECT_GT(brightness(lit), brightness(unlit) + 150) << lit << " vs " << unlit;

  // Emission adds light of its own.
  grey.emission = Color{0.4f, 0, 0};
  const Rgb glowing = at(frame(scene, {cam}), 160, 90);
  // Emission adds about 0.4 * 255 = 102 to red; asking for 80 leaves some slack.
  EXPECT_GT(glowing.r, unlit.r + 80);
  // The number scales the emission colour, so 0 switches the glow off although the colour is still
  // set.
  grey.setFloat("_Emission", 0);
  EXPECT_TRUE(near(at(frame(scene, {cam}), 160, 90), unlit));

  // Thick fog hides the wall behind its colour, unless the camera turns fog off.
  scene.environment.fog.enabled = true;
  scene.environment.fog.mode = FogMode::Linear;
  scene.environment.fog.start = 0;
  scene.environment.fog.end = 1;
  scene.environment.fog.color = Color{0.2f, 0.4f, 0.8f};
  // The wall stands 5 units away and the fog is full at 1, so only the fog colour is left: 0.2,
  // 0.4 and 0.8 times 255.
  EXPECT_TRUE(near(at(frame(scene, {cam}), 160, 90), {51, 102, 204}));
  CameraView clearView = cam;
  // Fog stays enabled in the scene and only this camera skips it, so the baseline colour must
  // return.
  clearView.fog = false;
  EXPECT_TRUE(near(at(frame(scene, {clearView}), 160, 90), unlit));
}

TEST_F(GlRender, ParticlesAndStripsAreDrawn) {
  ParticleSettings ps;
  // Without speed the particle stays where it is emitted, on the camera's axis, and shows at the
  // centre pixel.
  ps.startSpeed = 0;
  ps.startSize = 1.5f;
  ps.startColor = Color{1, 0.8f, 0.2f};
  ParticleEmitter fire(ps);
  fire.emit(1, {0, 0, 6}, Quat::identity());
  RenderScene scene;
  scene.particles.push_back({&fire, nullptr, 0});
  StripDraw beam;
  // The beam runs below the particle and far past it on both sides, so row 90 tests the particle
  // alone.
  beam.points = {{{-20, -1.5f, 6}, 0.4f, colors::green}, {{20, -1.5f, 6}, 0.4f, colors::green}};
  scene.strips.push_back(beam);
  const CameraView cam = solid(Color::black(), 0);
  const RgbaImage img = frame(scene, {cam});
  const Rgb glow = at(img, 160, 90);
  EXPECT_GT(glow.r, 150) << glow;
  EXPECT_LT(glow.b, glow.r);
  EXPECT_TRUE(near(at(img, 4, 90), {0, 0, 0})) << "particles are round and small";
  // Should this point fall off the picture, at() moves it to the edge column, where the beam still
  // runs.
  const Rgb line = at(img, cam.worldToScreenPoint({-8, -1.5f, 6}, kSize));
  EXPECT_TRUE(near(line, {0, 255, 0})) << line;
  EXPECT_GT(renderer_->stats().particles, 0);
}

TEST_F(GlRender, AntiAliasingSoftensEdges) {
  Mesh quad = meshes::quad(3, 3);
  Material white;
  white.shading = Shading::Unlit;
  RenderScene scene;
  // The 30 degree tilt makes the edges cross pixels at a slant; edges along the pixel grid could
  // miss having any partly covered pixels.
  scene.meshes.push_back({&quad, &white, Mat4::trs({0, 0, 6}, Quat::euler(0, 0, 30), Vec3::one()), 0});
  // Counts pixels that are neither black nor white. One channel is enough for a white quad on
  // black. The sample count stays set after the call, which the checks below rely on.
  auto partial = [&](int samples) {
    renderer_->setAntiAliasing(samples);
    const RgbaImage img = frame(scene, {solid(Color::black(), 0)});
    int n = 0;
    for (size_t i = 0; i < img.pixels.size(); i += 4)
      if (img.pixels[i] > 20 && img.pixels[i] < 235) ++n;
    return n;
  };
  EXPECT_EQ(partial(0), 0) << "hard edges without it";
  EXPECT_GT(partial(4), 50) << "blended edge pixels with 4 samples";
  EXPECT_EQ(renderer_->antiAliasing(), 4);
  // Render targets shown over the screen still work while multisampling.
  auto rt = std::make_shared<RenderTarget>(8, 8);
  CameraView into = solid(Color{0, 1, 0, 1}, 0);
  into.target = rt;
  renderer_->beginFrame();
  // The empty scene leaves just the clear, so the target is plain green before it is copied to the
  // multisampled screen.
  renderer_->drawCamera(RenderScene{}, into);
  renderer_->blitToScreen(*rt);
  EXPECT_TRUE(near(at(renderer_->readScreen(), 160, 90), {0, 255, 0}));
  // The renderer is shared, so later tests would otherwise draw with 4 samples.
  renderer_->setAntiAliasing(0);
}

TEST_F(GlRender, ScreenshotsFollowTheRenderingResolution) {
  renderer_->setResolution(PixelSize{160, 72});
  BoxScene s;
  frame(s.scene, {s.camera});
  const RgbaImage img = renderer_->readScreen();
  EXPECT_EQ(img.width, 160u);
  EXPECT_EQ(img.height, 72u);
  // The 320 x 180 window shows the 160 x 72 frame as 320 x 144 between bars of 18.
  const Vec2 p = renderer_->windowToScreen({160, 90});
  EXPECT_NEAR(p.x, 80, 1e-3f);
  EXPECT_NEAR(p.y, 36, 1e-3f);
  EXPECT_NEAR(renderer_->windowToScreen({0, 18}).y, 0, 1e-3f);
  // Without a fixed resolution the frame follows the window's drawable size.
  renderer_->setResolution(std::nullopt);
  frame(s.scene, {s.camera});
  EXPECT_EQ(static_cast<int>(renderer_->readScreen().width), renderer_->window()->drawableSize().width);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The same box scene made of entities and drawn by the frame.
TEST_F(GlRender, EntitiesAreDrawnByTheFrame) {
  Engine engine;
  RenderSystem rendering(renderer_);
  engine.addSystem(&rendering);
  World& world = engine.world();
  Entity& cam = world.create("Main Camera");
  cam.transform().setPosition({0, 3, -8});
  cam.transform().setRotation(Quat::euler(12, 0, 0));
  cam.add<Camera>();
  world.create("Directional Light").add<Light>();
  world.find("Directional Light")->transform().setRotation(Quat::euler(50, 30, 0));
  Entity& box = world.create("Box");
  box.transform().setPosition({0, 1, 0});
  box.add<MeshRenderer>(std::make_shared<Mesh>(meshes::box({2, 2, 2})),
                        std::make_shared<Material>(Color{0.85f, 0.1f, 0.1f, 1}));
  engine.frame(0.02f);
  const RgbaImage img = renderer_->readScreen();
  const Rgb c = at(img, cam.get<Camera>()->worldToScreenPoint({0, 1, -1}, kSize));
  EXPECT_GT(c.r, 2 * c.g) << c;
  box.setActive(false);
  engine.frame(0.02f);
  // This scene has no ground, so hiding the box uncovers the sky at the same pixel.
  const Rgb gone = at(renderer_->readScreen(), cam.get<Camera>()->worldToScreenPoint({0, 1, -1}, kSize));
  EXPECT_GT(gone.b, gone.r) << "the sky shows where the box stood " << gone;
  // The engine was given a plain pointer, and rendering, declared after the engine, is destroyed
  // before it. Detaching here keeps the engine from holding a dead system.
  engine.removeSystem(&rendering);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(GlRender, WindowHandsOverEventsAndHandlesItsOwnKeys) {
  Window& w = *renderer_->window();
  // Empties the queue first. The display may still send events later, so the checks search the
  // list instead of comparing it whole.
  w.pumpEvents(nullptr);  // whatever the display sent so far
  SDL_Event custom{};
  custom.type = SDL_USEREVENT;
  custom.user.code = 42;
  SDL_PushEvent(&custom);
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&f11);
  std::vector<uint32_t> seen;
  const bool wasFull = w.fullscreen();
  // User events are recorded as 1000 plus their code, so code 42 becomes 1042; other events are
  // recorded by type.
  w.pumpEvents([&](const SDL_Event& e) { seen.push_back(e.type == SDL_USEREVENT ? 1000u + e.user.code : e.type); });
  EXPECT_NE(std::find(seen.begin(), seen.end(), 1042u), seen.end()) << "events reach the callback";
  // The window acts on F11 and still passes the key on to the callback.
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<uint32_t>(SDL_KEYDOWN)), seen.end());
  EXPECT_NE(w.fullscreen(), wasFull) << "F11 toggles full screen";
  // Puts the shared window back for the tests that follow.
  w.setFullscreen(false);
  EXPECT_FALSE(w.fullscreen());

  EXPECT_FALSE(w.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Quit is noted by the window itself, so it must work without a callback.
  w.pumpEvents(nullptr);
  EXPECT_TRUE(w.quitRequested());
  // The request stays set until it is cleared, and the window outlives this test.
  w.clearQuitRequest();
  w.pumpEvents(nullptr);
}

}  // namespace
}  // namespace engine
