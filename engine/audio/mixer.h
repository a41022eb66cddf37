#pragma once
// Mixer groups and snapshots. A group is a named volume (0..1) that scales every
// source routed to it, and a high-frequency gain (0..1; 1 lets everything through,
// lower muffles, as through a wall); the group "Master" applies to every source. A
// snapshot is a set of group settings; moving to it blends each listed setting
// linearly from its value at that moment to the snapshot's over the transition time,
// in the audio clock. Settings a snapshot does not list keep their value.
#include <map>
#include <string>

namespace engine {

inline constexpr const char* kMasterGroup = "Master";

struct MixerSnapshot {
  std::string name;
  std::map<std::string, float> volumes;
  std::map<std::string, float> highGains;  // muffling: high-frequency gain per group
};

class Mixer {
 public:
  // Sets a group's volume or high-frequency gain at once (ending that setting's blend).
  void setVolume(const std::string& group, float volume);
  void setHighGain(const std::string& group, float highGain);
  // The group's current settings; 1 for a group never set.
  float volume(const std::string& group) const;
  float highGain(const std::string& group) const;
  // What a source in `group` gets: its group's setting times Master's.
  float gainFor(const std::string& group) const;
  float highGainFor(const std::string& group) const;

  void transitionTo(const MixerSnapshot& snapshot, float seconds);
  void advance(double dt);
  // Name of the last snapshot moved to (empty before any).
  const std::string& snapshot() const { return snapshot_; }
  bool transitioning() const { return elapsed_ < duration_; }

 private:
  struct Blend {
    float value = 1.0f;
    float from = 1.0f;
    float to = 1.0f;
    bool moving = false;
  };
  struct Group {
    Blend volume;
    Blend highGain;
  };
  static void setNow(Blend& b, float v);
  float setting(const std::string& group, Blend Group::*which) const;
  float settingFor(const std::string& group, Blend Group::*which) const;

  std::map<std::string, Group> groups_;
  std::string snapshot_;
  double elapsed_ = 0.0;
  double duration_ = 0.0;
};

}  // namespace engine
