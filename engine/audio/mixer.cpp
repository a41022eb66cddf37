/*
 * Holds a volume and a high-frequency gain per group, each as a Blend that is either at rest or
 * moving to a target. transitionTo sets the targets and restarts the one clock that all blends
 * share; advance moves that clock and writes the new values, so a transition progresses only as
 * advance is called. The getters read the current values without changing anything.
 */
#include "engine/audio/mixer.h"

#include <cmath>

namespace engine {

namespace {

float clamp01Finite(float v) { return std::isfinite(v) ? (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)) : 0.0f; }

}  // namespace

void Mixer::setNow(Blend& b, float v) {
  b.value = b.from = b.to = clamp01Finite(v);
  b.moving = false;
}

void Mixer::setVolume(const std::string& group, float volume) {
  // A group is created on first use with both settings at 1, so setting one leaves the other
  // neutral.
  setNow(groups_[group].volume, volume);
}

void Mixer::setHighGain(const std::string& group, float highGain) {
  setNow(groups_[group].highGain, highGain);
}

float Mixer::setting(const std::string& group, Blend Group::*which) const {
  const auto it = groups_.find(group);
  return it == groups_.end() ? 1.0f : (it->second.*which).value;
}

float Mixer::settingFor(const std::string& group, Blend Group::*which) const {
  const float master = setting(kMasterGroup, which);
  // Master asked for itself must not be applied twice. A group at 0.5 under a Master at 0.5 gets
  // 0.25.
  return group.empty() || group == kMasterGroup ? master : master * setting(group, which);
}

float Mixer::volume(const std::string& group) const { return setting(group, &Group::volume); }
float Mixer::highGain(const std::string& group) const { return setting(group, &Group::highGain); }
float Mixer::gainFor(const std::string& group) const { return settingFor(group, &Group::volume); }
float Mixer::highGainFor(const std::string& group) const { return settingFor(group, &Group::highGain); }

void Mixer::transitionTo(const MixerSnapshot& snapshot, float seconds) {
  snapshot_ = snapshot.name;
  // Blends of an earlier transition stop where they are, since the shared clock restarts and would
  // otherwise replay them from their old start.
  for (auto& [name, g] : groups_) g.volume.moving = g.highGain.moving = false;
  auto aim = [](Blend& b, float target) {
    b.from = b.value;
    b.to = clamp01Finite(target);
    b.moving = true;
  };
  for (const auto& [name, target] : snapshot.volumes) aim(groups_[name].volume, target);
  for (const auto& [name, target] : snapshot.highGains) aim(groups_[name].highGain, target);
  elapsed_ = 0.0;
  duration_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
  // With a duration of 0 this puts the targets in place at once.
  advance(0.0);
}

void Mixer::advance(double dt) {
  if (std::isfinite(dt) && dt > 0.0) elapsed_ += dt;
  const double t = duration_ > 0.0 ? std::fmin(1.0, elapsed_ / duration_) : 1.0;
  auto move = [t](Blend& b) {
    if (!b.moving) return;
    // The end takes the target itself, so no rounding error is left behind.
    b.value = t >= 1.0 ? b.to : b.from + (b.to - b.from) * static_cast<float>(t);
    b.moving = t < 1.0;
  };
  for (auto& [name, g] : groups_) {
    move(g.volume);
    move(g.highGain);
  }
}

}  // namespace engine
