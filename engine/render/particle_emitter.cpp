/*
 * Spawns, moves and retires particles, with simulate() as the per-frame step. Live particles move
 * before new ones are spawned, so a newcomer starts at the emitter with age zero. The playing
 * flag, cycle time, burst flag and owed fraction carry over between steps, and play() resets them
 * when it starts from a stopped state.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Particle::currentSize(const ParticleSettings& s) const { return size * lerp(1.0f, s.endSizeScale, life()); }

Color Particle::currentColor(const ParticleSettings& s) const {
  return withAlpha(color, color.a * lerp(1.0f, s.endAlpha, life()));
}

ParticleEmitter::ParticleEmitter(ParticleSettings s, uint64_t seed) : settings(s), random_(seed) {}

void ParticleEmitter::play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  owed_ = 0;
  burstDone_ = false;
}

void ParticleEmitter::stop(bool clearParticles) {
  playing_ = false;
  owed_ = 0;
  if (clearParticles) particles_.clear();
}

void ParticleEmitter::emit(int count, Vec3 position, const Quat& rotation) {
  for (int i = 0; i < count; ++i) spawn(position, rotation);
}

void ParticleEmitter::spawn(Vec3 position, const Quat& rotation) {
  // At the limit the request is dropped, and simulate() does not owe it again later.
  if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
  // A direction inside the cone around +z, and a start point on the disc.
  const float half = std::clamp(settings.coneAngle, 0.0f, 180.0f) * kDeg2Rad;
  // A uniform cosine spreads directions evenly over the cone's solid angle; a uniform angle would
  // crowd them around the axis. At 180 degrees the cosine runs from 1 to -1, the whole sphere.
  const float cosT = 1.0f - random_.value() * (1.0f - std::cos(half));
  const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
  const float phi = random_.range(0.0f, 2.0f * kPi);
  const Vec3 localDir{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
  const Vec2 disc = random_.insideUnitCircle() * settings.shapeRadius;
  Particle p;
  p.position = position + rotation * Vec3{disc.x, disc.y, 0};
  p.velocity = rotation * localDir * settings.startSpeed;
  p.lifetime = std::max(settings.startLifetime, 1e-3f);
  p.size = settings.startSize;
  p.color = settings.startColor;
  particles_.push_back(p);
}

void ParticleEmitter::simulate(float dt, Vec3 position, const Quat& rotation, float emissionScale) {
  if (dt <= 0) return;
  const Vec3 g = Vec3::down() * (9.81f * settings.gravity);
  // Drag 2 with dt 0.1 keeps 0.8 of the velocity; the floor at zero stops a long step from
  // reversing it.
  const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;

  if (!burstDone_) {
    burstDone_ = true;
    const float scale = std::max(emissionScale, 0.0f);
    // A count of 10 at scale 0.25 rounds 2.5 up to 3.
    const int burst = settings.burstCount > 0 ? std::max(1, static_cast<int>(std::lround(settings.burstCount * scale))) : 0;
    emit(burst, position, rotation);
  }
  // Emission over this step, up to the end of the cycle for a single shot.
  float span = dt;
  const float duration = std::max(settings.duration, 1e-3f);
  // With duration 1 and time 0.95, a step of 0.1 emits for only the last 0.05 seconds.
  if (!settings.looping) span = std::max(0.0f, std::min(dt, duration - time_));
  owed_ += static_cast<double>(std::max(settings.emissionRate, 0.0f)) * std::max(emissionScale, 0.0f) * span;
  // A whole particle is due once the owed amount is within rounding of the next integer.
  const int due = static_cast<int>(std::floor(owed_ + 1e-6));
  // At 10 per second and steps of 0.016, the seventh step reaches 1.12: one particle is emitted
  // and 0.12 carries over.
  owed_ -= due;
  emit(due, position, rotation);

  time_ += dt;
  if (time_ >= duration) {
    if (settings.looping) {
      time_ = std::fmod(time_, duration);
      // The next cycle's burst fires on the following simulate() call.
      burstDone_ = false;
    } else {
      time_ = duration;
      playing_ = false;
    }
  }
}

}  // namespace engine
