// Frame CPU time of the free-roam city, headless (physics, UI state and the
// headless renderer in the frame), with 16 and 64 characters standing or walking.
// Also the time to build the city, as the background loader does.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/characters/personagens.h"
#include "content/city/cidade.h"
#include "content/scenes/scenes.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace {

// A city ready to be timed, with two frames already run. The engine is declared first and so
// destroyed last; the destructor still takes the systems out beforehand, while both sides exist.
struct City {
  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::UiSystem ui;
  std::unique_ptr<engine::RenderSystem> rendering;
  City() {
    engine::RendererConfig rc;
    rc.headless = true;
    rendering = std::make_unique<engine::RenderSystem>(engine::Renderer::create(rc));
    engine.addSystem(&ui);
    engine.addSystem(&physics);
    engine.addSystem(rendering.get());
    engine.scenes.add("Level02", content::buildLevel02);
    content::registerCharacters(engine);
    engine.loadScene("Level02");
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
  }
  ~City() {
    engine.removeSystem(rendering.get());
    engine.removeSystem(&physics);
    engine.removeSystem(&ui);
  }
};

void frames(benchmark::State& state, bool walking) {
  City city;
  const int n = static_cast<int>(state.range(0));
  engine::Entity* spawns = city.engine.world().find(content::cidade::kSpawnPlayer);
  const auto& points = spawns->children();
  for (int i = 0; i < n; ++i) {
    // Characters take the points in turn, and each further round stands 2 units along z from the
    // last. With 10 points, character 23 uses point 3, moved by 2 * (23 / 10) = 4.
    const engine::Vec3 at = points[i % points.size()]->transform().position() + engine::Vec3{0, 0, 2.0f * (i / points.size())};
    city.engine.instantiate(content::nomeTemplatePersonagem(i % content::kPersonagens), at, engine::Quat::identity());
  }
  city.engine.input.setAxis("Vertical", walking ? 0.8f : 0.0f);
  city.engine.input.setAxis("Horizontal", walking ? 0.3f : 0.0f);
  // Half a second of game time passes untimed, which keeps the first frames after spawning out of
  // the result.
  for (int i = 0; i < 30; ++i) city.engine.frame(1.0f / 60);
  for (auto _ : state) city.engine.frame(1.0f / 60);
}

void BM_CityStanding(benchmark::State& s) { frames(s, false); }
void BM_CityWalking(benchmark::State& s) { frames(s, true); }
// Arg(0) times the city without added characters, the base to compare the other counts with.
BENCHMARK(BM_CityStanding)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityWalking)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_CityBuild(benchmark::State& state) {
  engine::Engine e;
  for (auto _ : state) {
    // A fresh world for each round, so building starts from empty. It is destroyed inside the
    // loop, and the time reported includes that.
    engine::World staging(&e, false);
    content::cidade::construirCidade(staging);
    benchmark::DoNotOptimize(staging.entities().size());
  }
}
BENCHMARK(BM_CityBuild)->Unit(benchmark::kMillisecond);

}  // namespace
