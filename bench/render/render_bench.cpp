// CPU time of whole frames through the real renderer: a stress scene of
// 2,000 lit objects with 50 UI texts, drawn (software GL under Xvfb) and
// headless (collection only), and drawn at the Low, High and Ultra quality levels.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "tests/engine_render/virtual_display.h"

namespace {

using namespace engine;

// 2,000 boxes, cylinders and spheres in a 50 x 40 grid on a ground plane under
// a sun and four point lights, a chase-style camera, and a HUD of 50 texts.
void buildStressScene(World& world) {
  auto box = std::make_shared<Mesh>(meshes::box());
  auto cyl = std::make_shared<Mesh>(meshes::cylinder(0.5f, 1, 12));
  auto ball = std::make_shared<Mesh>(meshes::sphere(0.5f, 12, 8));
  std::shared_ptr<Mesh> shapes[3] = {box, cyl, ball};
  std::vector<std::shared_ptr<Material>> paints;
  for (int i = 0; i < 8; ++i)
    paints.push_back(std::make_shared<Material>(Color{0.3f + 0.08f * i, 0.8f - 0.07f * i, 0.4f + 0.05f * (i % 3), 1}));
  Entity& ground = world.create("Ground");
  ground.add<MeshRenderer>(std::make_shared<Mesh>(meshes::plane(400, 400, 4)),
                           std::make_shared<Material>(Color{0.35f, 0.6f, 0.3f, 1}));
  for (int i = 0; i < 2000; ++i) {
    Entity& e = world.create("Prop" + std::to_string(i));
    e.transform().setPosition({(i % 50 - 25) * 3.0f, 0.5f, (i / 50) * 3.0f});
    e.add<MeshRenderer>(shapes[i % 3], paints[static_cast<size_t>(i) % paints.size()]);
  }
  Entity& sun = world.create("Directional Light");
  sun.transform().setRotation(Quat::euler(50, 30, 0));
  sun.add<Light>();
  for (int i = 0; i < 4; ++i) {
    Entity& p = world.create("Lamp" + std::to_string(i));
    p.transform().setPosition({i * 20.0f - 30, 4, 20});
    Light& l = p.add<Light>();
    l.type = LightType::Point;
    l.range = 15;
    l.color = Color{1, 0.8f, 0.5f, 1};
  }
  Entity& cam = world.create("Main Camera");
  cam.transform().setPosition({0, 12, -20});
  cam.transform().setRotation(Quat::euler(25, 0, 0));
  cam.add<Camera>().farClip = 300;
  Entity& canvas = world.create("HUD");
  canvas.add<Canvas>();
  for (int i = 0; i < 50; ++i) {
    Entity& t = world.create("Text" + std::to_string(i), &canvas);
    t.add<RectTransform>().set({0, 1}, {300, 40}, {20.0f + (i % 4) * 310, -20.0f - (i / 4) * 50});
    Text& text = t.add<Text>();
    text.text = "<b>Dinheiro</b> $ " + std::to_string(1000 * i) + " <color=yellow>Nível</color>";
    text.fontSize = 26;
  }
}

void frames(benchmark::State& state, bool headless, int qualityLevel = kDefaultQualityLevel) {
  static testing::VirtualDisplay display;  // one for the whole run
  RendererConfig config;
  config.headless = headless;
  config.window.vsync = false;
  config.window.hidden = true;
  std::shared_ptr<Renderer> renderer = Renderer::create(config);
  if (!renderer) {
    state.SkipWithError("no OpenGL 3.3 window");
    return;
  }
  Engine engine;
  engine.screen.qualityLevel = qualityLevel;
  RenderSystem rendering(renderer);
  engine.addSystem(&rendering);
  buildStressScene(engine.world());
  engine.frame(1.0f / 60);  // uploads
  for (auto _ : state) {
    engine.frame(1.0f / 60);
    if (!headless) glFinish();  // count the drawing the frame asked for
  }
  state.counters["draw_calls"] = rendering.renderer().stats().drawCalls;
  engine.removeSystem(&rendering);
}

void BM_StressFrame(benchmark::State& state) { frames(state, false); }
void BM_StressFrameHeadless(benchmark::State& state) { frames(state, true); }
// The same frame at a graphics quality level (0 Low ... 4 Ultra).
void BM_StressFrameAtQuality(benchmark::State& state) { frames(state, false, static_cast<int>(state.range(0))); }

BENCHMARK(BM_StressFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StressFrameHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StressFrameAtQuality)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
