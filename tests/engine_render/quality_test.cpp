// The graphics quality levels: what each level changes, and that the level the
// game asks for reaches the renderer (kept headless) and the particles.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// In the expected values the third number is the anti-aliasing and the fourth the share of
// particles emitted, so 0.35 turns a rate of 100 into 35.
TEST(Quality, EachLevelSetsItsLightsAntiAliasingParticlesAndCull) {
  struct Case {
    int level;
    QualitySettings expected;
  } cases[] = {
      {0, {1, 2, 0, 0.35f, 0.01f}},
      {1, {2, 4, 0, 0.6f, 0.005f}},
      {2, {4, 8, 0, 1.0f, 0}},  // what the renderer draws when no level was asked for
      {3, {4, 8, 4, 1.0f, 0}},  // anti-aliasing from Very High
      {4, {4, 8, 8, 1.0f, 0}},
      {-3, {1, 2, 0, 0.35f, 0.01f}},  // out of range: the nearest level
      {9, {4, 8, 8, 1.0f, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(qualitySettings(c.level), c.expected) << "level " << c.level;
  EXPECT_EQ(qualitySettings(kDefaultQualityLevel), QualitySettings{}) << "High changes nothing";
}

// The engine holds a plain pointer to the render system, and rendering, declared last, is
// destroyed first. The destructor therefore unregisters it while both still exist.
class QualityFrames : public ::testing::Test {
 protected:
  QualityFrames() {
    RendererConfig config;
    config.headless = true;
    rendering = std::make_unique<RenderSystem>(Renderer::create(config));
    engine.addSystem(rendering.get());
  }
  ~QualityFrames() override { engine.removeSystem(rendering.get()); }
  Engine engine;
  std::unique_ptr<RenderSystem> rendering;
};

// A level is applied when the game asks for one, not on every frame; otherwise the second frame
// would undo the anti-aliasing of 2 set by hand.
TEST_F(QualityFrames, TheLevelTheGameAsksForReachesTheRendererHeadless) {
  Renderer& r = rendering->renderer();
  engine.frame(0.02f);
  EXPECT_EQ(r.qualityLevel(), kDefaultQualityLevel);
  r.setAntiAliasing(2);
  engine.frame(0.02f);
  EXPECT_EQ(r.antiAliasing(), 2) << "settings made by hand stay until the game picks a level";
  // The levels go up and down and each differs from the one before, so every pass has to replace
  // settings already in force.
  for (int level : {0, 3, 4, 1}) {
    engine.screen.qualityLevel = level;
    engine.frame(0.02f);
    EXPECT_EQ(r.qualityLevel(), level);
    EXPECT_EQ(r.quality(), qualitySettings(level));
    EXPECT_EQ(r.antiAliasing(), qualitySettings(level).antiAliasing) << "level " << level;
  }
}

TEST_F(QualityFrames, LowerLevelsEmitFewerParticlesAndBurstsKeepOne) {
  ParticleSettings smoke;
  smoke.emissionRate = 100;
  smoke.startLifetime = 100;
  smoke.duration = 100;
  ParticleSettings spark = smoke;
  spark.emissionRate = 0;
  // A share of 0.35 of a single particle would round down to none; the burst must still give one.
  spark.burstCount = 1;
  struct Case {
    int level;
    size_t smoke, bursts;
  } cases[] = {{0, 35, 1}, {1, 60, 1}, {2, 100, 1}, {4, 100, 1}};
  for (const Case& c : cases) {
    // Set before the emitters exist, because the burst fires at the start of the cycle and would
    // otherwise be counted under the previous level.
    engine.screen.qualityLevel = c.level;
    Entity& e = engine.world().create("Fumaca");
    auto& p = e.add<ParticleSystem>(smoke);
    auto& s = e.add<ParticleSystem>(spark);
    for (int i = 0; i < 50; ++i) engine.frame(0.02f);  // one second
    // One second at rate 100 gives 35, 60 or 100; the margin of one allows for a particle falling
    // just on either side of the last frame.
    EXPECT_NEAR(static_cast<double>(p.emitter.aliveCount()), static_cast<double>(c.smoke), 1.0) << "level " << c.level;
    EXPECT_EQ(s.emitter.aliveCount(), c.bursts) << "level " << c.level;
    engine.world().destroy(e);
    // Destruction takes effect in a frame, so this one clears the old emitters before the next
    // level starts.
    engine.frame(0.02f);
  }
}

}  // namespace
}  // namespace engine
