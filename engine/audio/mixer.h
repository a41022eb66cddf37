#pragma once
// Mixer groups and snapshots. A group is a named volume (0..1) that scales every
// source routed to it; the group "Master" scales every source. A snapshot is a set of
// group volumes; moving to it blends each listed group linearly from its volume at
// that moment to the snapshot's over the transition time, in the audio clock. Groups
// a snapshot does not list keep their volume.
#include <map>
#include <string>

namespace engine {

inline constexpr const char* kMasterGroup = "Master";

struct MixerSnapshot {
  std::string name;
  std::map<std::string, float> volumes;
};

class Mixer {
 public:
  // Sets a group's volume at once (and ends any transition of that group).
  void setVolume(const std::string& group, float volume);
  // The group's current volume; 1 for a group never set.
  float volume(const std::string& group) const;
  // The factor a source in `group` gets: its group's volume times Master's.
  float gainFor(const std::string& group) const;

  void transitionTo(const MixerSnapshot& snapshot, float seconds);
  void advance(double dt);
  // Name of the last snapshot moved to (empty before any).
  const std::string& snapshot() const { return snapshot_; }
  bool transitioning() const { return elapsed_ < duration_; }

 private:
  struct Group {
    float volume = 1.0f;
    float from = 1.0f;
    float to = 1.0f;
    bool moving = false;
  };
  std::map<std::string, Group> groups_;
  std::string snapshot_;
  double elapsed_ = 0.0;
  double duration_ = 0.0;
};

}  // namespace engine
