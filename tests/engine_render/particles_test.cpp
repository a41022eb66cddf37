/*
 * Drives a bare particle emitter through fixed time steps, with no engine or renderer around it,
 * and checks how many particles are alive and how they move. An emitter emits on its own only
 * between play and stop, while emit adds particles at once even if play was not called. Time
 * passes only through simulate, so the expected counts follow from rate, duration, lifetime and
 * the number of steps.
 */
#include <gtest/gtest.h>

#include "engine/render/particle_emitter.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

// Runs the emitter at the origin for `seconds` in fixed steps.
void run(ParticleEmitter& e, float seconds, Vec3 at = {}) {
  // Adding 0.5 rounds to the nearest step, so float error in the division cannot lose one: 2.06 s
  // gives 103 steps.
  const int steps = static_cast<int>(seconds / kStep + 0.5f);
  for (int i = 0; i < steps; ++i) e.simulate(kStep, at, Quat::identity());
}

// The lifetime and cycle of 100 s outlast the runs here, so no particle dies and no cycle restarts
// unless a test shortens them.
ParticleSettings longLived(float rate) {
  ParticleSettings s;
  s.emissionRate = rate;
  s.startLifetime = 100;
  s.duration = 100;
  return s;
}

TEST(ParticleEmitter, EmitsAtItsRate) {
  struct Case {
    const char* name;
    ParticleSettings settings;
    float seconds;
    size_t expected;
  };
  ParticleSettings burst = longLived(0);
  burst.burstCount = 30;
  ParticleSettings capped = longLived(1000);
  capped.maxParticles = 50;
  ParticleSettings once = longLived(10);
  once.looping = false;
  once.duration = 0.5f;
  ParticleSettings burstLoop = longLived(0);
  burstLoop.burstCount = 5;
  burstLoop.duration = 1;
  ParticleSettings shortLife = longLived(10);
  shortLife.startLifetime = 0.5f;
  // Looping bursts fire at 0, 1, 2 and 3 s, so 3.1 s gives 4 * 5 = 20. The single cycle emits for
  // 0.5 s of its 2 s run: 5. With a 0.5 s life, at 2.06 s only those emitted from about 1.6 to 2.0
  // s remain, also 5; the odd 0.06 keeps the check away from the moment when one is born and
  // another dies.
  const Case cases[] = {
      {"10 per second for a second", longLived(10), 1, 10},
      {"fractional rate accumulates", longLived(2.5f), 2, 5},
      {"rate 0", longLived(0), 1, 0},
      {"burst at the start of the cycle", burst, 1, 30},
      {"burst every cycle", burstLoop, 3.1f, 20},
      {"capped by maxParticles", capped, 1, 50},
      {"a single cycle stops emitting", once, 2, 5},
      {"dead particles are removed", shortLife, 2.06f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleEmitter e(c.settings);
    e.play();
    run(e, c.seconds);
    EXPECT_EQ(e.aliveCount(), c.expected);
  }
}

TEST(ParticleEmitter, PlayIsIdempotent) {
  ParticleEmitter e(longLived(10));
  e.play();
  run(e, 0.5f);
  const float t = e.time();
  e.play();  // while playing: nothing restarts
  EXPECT_EQ(e.time(), t);
  run(e, 0.5f);
  EXPECT_EQ(e.aliveCount(), 10u);

  ParticleSettings b = longLived(0);
  b.burstCount = 7;
  ParticleEmitter burst(b);
  for (int i = 0; i < 5; ++i) {
    burst.play();
    run(burst, 0.1f);
  }
  EXPECT_EQ(burst.aliveCount(), 7u) << "repeated play does not fire the burst again";
}

TEST(ParticleEmitter, StopEndsEmissionAndLetsParticlesLiveOut) {
  ParticleSettings s = longLived(10);
  s.startLifetime = 1;
  ParticleEmitter e(s);
  EXPECT_FALSE(e.isPlaying());
  run(e, 1);
  EXPECT_EQ(e.aliveCount(), 0u) << "nothing before play";
  e.play();
  run(e, 0.5f);
  e.stop();
  EXPECT_FALSE(e.isPlaying());
  EXPECT_TRUE(e.isAlive());
  const size_t n = e.aliveCount();
  // The oldest particle is about 0.7 s old here, under its 1 s life, so an unchanged count can
  // only mean that nothing was added.
  run(e, 0.2f);
  EXPECT_EQ(e.aliveCount(), n) << "no new particles after stop";
  run(e, 1);
  EXPECT_EQ(e.aliveCount(), 0u);
  EXPECT_FALSE(e.isAlive());

  e.play();
  run(e, 0.5f);
  e.stop(true);
  EXPECT_EQ(e.aliveCount(), 0u);
  // Play after stop starts a fresh cycle.
  e.play();
  EXPECT_EQ(e.time(), 0.0f);
}

TEST(ParticleEmitter, StartValuesAndMotion) {
  ParticleSettings s = longLived(0);
  s.startSpeed = 4;
  s.coneAngle = 0;
  s.startSize = 0.3f;
  s.startColor = Color{3, 2, 1, 1};  // stored colours may exceed 1
  s.gravity = 1;
  ParticleEmitter e(s);
  const Quat turned = Quat::euler(0, 90, 0);  // forward is +x
  e.emit(1, {1, 2, 3}, turned);
  ASSERT_EQ(e.aliveCount(), 1u);
  const Particle& p0 = e.particles()[0];
  EXPECT_EQ(p0.size, 0.3f);
  EXPECT_EQ(p0.color, s.startColor);
  EXPECT_NEAR(p0.velocity.x, 4, 1e-4f);
  EXPECT_NEAR(p0.velocity.z, 0, 1e-4f);
  // Simulating at the origin must not drag the particle along: it keeps moving from where it was
  // emitted.
  for (int i = 0; i < 50; ++i) e.simulate(kStep, {}, Quat::identity());
  const Particle& p = e.particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  EXPECT_NEAR(p.position.x, 1 + 4, 1e-3f);
  // One second of fall is about 4.9 units; the looser bound leaves room for the error of stepping.
  EXPECT_LT(p.position.y, 2 - 4.5f);
}

// The angle is measured from the axis to the side, not across the whole cone.
TEST(ParticleEmitter, EmissionStaysInsideTheCone) {
  ParticleSettings s = longLived(0);
  s.coneAngle = 30;
  s.startSpeed = 1;
  ParticleEmitter e(s, 7);
  e.emit(200, {}, Quat::identity());
  for (const Particle& p : e.particles()) EXPECT_LE(angle(p.velocity, Vec3::forward()), 30.001f);
}

TEST(ParticleEmitter, SizeAndAlphaOverLife) {
  ParticleSettings s;
  s.endSizeScale = 2;
  s.endAlpha = 0;
  Particle p;
  p.size = 1;
  p.lifetime = 2;
  p.age = 1;
  // Age 1 of 2 is halfway: the size scale goes from 1 to 2 and gives 1.5, the alpha from 1 to 0
  // gives 0.5.
  EXPECT_FLOAT_EQ(p.currentSize(s), 1.5f);
  EXPECT_FLOAT_EQ(p.currentColor(s).a, 0.5f);
}

}  // namespace
}  // namespace engine
