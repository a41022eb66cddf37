#include "engine/audio/mixer.h"

#include <cmath>

namespace engine {

namespace {
float clampVolume(float v) { return std::isfinite(v) ? (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)) : 0.0f; }
}  // namespace

void Mixer::setVolume(const std::string& group, float volume) {
  Group& g = groups_[group];
  g.volume = g.from = g.to = clampVolume(volume);
  g.moving = false;
}

float Mixer::volume(const std::string& group) const {
  const auto it = groups_.find(group);
  return it == groups_.end() ? 1.0f : it->second.volume;
}

float Mixer::gainFor(const std::string& group) const {
  const float master = volume(kMasterGroup);
  return group.empty() || group == kMasterGroup ? master : master * volume(group);
}

void Mixer::transitionTo(const MixerSnapshot& snapshot, float seconds) {
  snapshot_ = snapshot.name;
  for (auto& [name, g] : groups_) g.moving = false;
  for (const auto& [name, target] : snapshot.volumes) {
    Group& g = groups_[name];
    g.from = g.volume;
    g.to = clampVolume(target);
    g.moving = true;
  }
  elapsed_ = 0.0;
  duration_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
  advance(0.0);
}

void Mixer::advance(double dt) {
  if (std::isfinite(dt) && dt > 0.0) elapsed_ += dt;
  const double t = duration_ > 0.0 ? std::fmin(1.0, elapsed_ / duration_) : 1.0;
  for (auto& [name, g] : groups_) {
    if (!g.moving) continue;
    g.volume = g.from + (g.to - g.from) * static_cast<float>(t);
    if (t >= 1.0) {
      g.volume = g.to;
      g.moving = false;
    }
  }
}

}  // namespace engine
