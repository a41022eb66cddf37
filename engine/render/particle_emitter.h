#pragma once
// CPU-simulated particles drawn as camera-facing billboards. The emitter
// lives in world space: it is given its pose on every simulate() call and
// particles, once emitted, move on their own.
#include <cstdint>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/random.h"
#include "engine/render/color.h"

namespace engine {

struct ParticleSettings {
  float duration = 5;  // length of one emission cycle, seconds
  bool looping = true;
  float emissionRate = 10;  // particles per second
  int burstCount = 0;       // particles emitted at once when a cycle begins
  int maxParticles = 1000;
  float startLifetime = 5;  // seconds
  float startSpeed = 5;     // metres per second along the emission direction
  float startSize = 1;      // metres
  Color startColor = Color::white();
  float gravity = 0;        // multiplier of 9.81 m/s² downwards
  float coneAngle = 25;     // degrees around the emitter's forward (+z); 0 = straight
  float shapeRadius = 0;    // emission disc radius around the emitter
  float endSizeScale = 1;   // size multiplier reached at the end of life
  float endAlpha = 0;       // alpha multiplier reached at the end of life
  float drag = 0;           // per second, fraction of speed lost
};

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color = Color::white();
  float life() const { return lifetime > 0 ? age / lifetime : 1.0f; }  // 0 at birth, 1 at death
  float currentSize(const ParticleSettings& s) const;
  Color currentColor(const ParticleSettings& s) const;
};

class ParticleEmitter {
 public:
  explicit ParticleEmitter(ParticleSettings settings = {}, uint64_t seed = 1);

  ParticleSettings settings;

  // Starts emitting. Idempotent: while already playing, nothing changes.
  void play();
  // Stops emitting; live particles finish their life unless `clear` is set.
  void stop(bool clear = false);
  void clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not (up to maxParticles).
  void emit(int count, Vec3 position, const Quat& rotation);

  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  // Time into the current cycle, seconds.
  float time() const { return time_; }

  // Advances by dt seconds with the emitter at (position, rotation): ages and
  // moves live particles, removes dead ones, then emits what is due.
  // `emissionScale` (the graphics quality) scales the rate and bursts; a burst
  // keeps at least one particle.
  void simulate(float dt, Vec3 position, const Quat& rotation, float emissionScale = 1.0f);

  const std::vector<Particle>& particles() const { return particles_; }
  size_t aliveCount() const { return particles_.size(); }

 private:
  void spawn(Vec3 position, const Quat& rotation);
  std::vector<Particle> particles_;
  Random random_;
  bool playing_ = false;
  bool burstDone_ = false;
  float time_ = 0;
  double owed_ = 0;  // particles due but not yet emitted (fractional)
};

}  // namespace engine
