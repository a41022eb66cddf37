// Mixer groups and snapshots, the way the pause menu uses them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_device.h"

namespace engine {
namespace {

// Exercises the mixer alone and then through a device's mix. A snapshot lists target volumes per
// group, then target high gains; a transition moves each listed value in a straight line from its
// current level, and advance supplies the time. Groups start at 1, and values a snapshot leaves
// out stay as they are.
const MixerSnapshot kPaused{"Paused", {{"Music", 0.2f}, {"Effects", 0.0f}}, {{"Music", 0.1f}}};
const MixerSnapshot kUnpaused{"Unpaused", {{"Music", 1.0f}, {"Effects", 1.0f}}, {{"Music", 1.0f}}};

TEST(AudioMixer, SnapshotsBlendGroupVolumesOverTheirTransition) {
  Mixer m;
  m.setVolume("Voices", 0.7f);
  m.transitionTo(kPaused, 1.0f);
  EXPECT_EQ(m.snapshot(), "Paused");
  EXPECT_TRUE(m.transitioning());
  // A quarter of the way, Music is 1 - 0.25 * 0.8 = 0.8, Effects is 0.75, and Music's high gain is
  // 1 - 0.25 * 0.9 = 0.775.
  m.advance(0.25);
  EXPECT_FLOAT_EQ(m.volume("Music"), 0.8f);
  EXPECT_FLOAT_EQ(m.volume("Effects"), 0.75f);
  EXPECT_FLOAT_EQ(m.highGain("Music"), 0.775f);
  EXPECT_FLOAT_EQ(m.highGain("Effects"), 1.0f);  // its muffling is not in the snapshot
  m.advance(0.75);
  EXPECT_FLOAT_EQ(m.volume("Music"), 0.2f);
  EXPECT_FLOAT_EQ(m.volume("Effects"), 0.0f);
  EXPECT_FLOAT_EQ(m.highGain("Music"), 0.1f);
  EXPECT_FALSE(m.transitioning());
  m.advance(5.0);
  EXPECT_FLOAT_EQ(m.volume("Music"), 0.2f);
  EXPECT_FLOAT_EQ(m.volume("Voices"), 0.7f);  // not in the snapshot: untouched
}

TEST(AudioMixer, ANewSnapshotStartsFromWhereTheLastOneGot) {
  Mixer m;
  m.transitionTo(kPaused, 1.0f);
  m.advance(0.5);  // Music at 0.6
  m.transitionTo(kUnpaused, 2.0f);
  EXPECT_FLOAT_EQ(m.volume("Music"), 0.6f);
  // Half of the 2 s blend from 0.6 to 1 gives 0.8; starting again from the paused 0.2 would give
  // 0.6.
  m.advance(1.0);
  EXPECT_FLOAT_EQ(m.volume("Music"), 0.8f);
  m.setVolume("Music", 0.3f);  // a direct write ends that group's blend
  m.advance(1.0);
  EXPECT_FLOAT_EQ(m.volume("Music"), 0.3f);
  // Effects still completes its blend, so the direct write to Music ended only Music's.
  EXPECT_FLOAT_EQ(m.volume("Effects"), 1.0f);
}

TEST(AudioMixer, ZeroOrBrokenTransitionTimesApplyAtOnce) {
  for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Mixer m;
    m.transitionTo(kPaused, seconds);
    EXPECT_FLOAT_EQ(m.volume("Music"), 0.2f);
    EXPECT_FALSE(m.transitioning());
  }
  Mixer m;
  // Out-of-range targets are clamped to 0 and 1, and a NaN high gain reads back as 0.
  m.transitionTo({"Loud", {{"Music", 9.0f}, {"Effects", -3.0f}}, {{"Music", std::nanf("")}}}, 0.0f);
  EXPECT_FLOAT_EQ(m.volume("Music"), 1.0f);
  EXPECT_FLOAT_EQ(m.volume("Effects"), 0.0f);
  EXPECT_FLOAT_EQ(m.highGain("Music"), 0.0f);
}

TEST(AudioMixer, SourcesAreScaledByTheirGroupAndMaster) {
  AudioDevice d;
  const auto clip = makeClip("c", 1000, 1, std::vector<int16_t>(1000, 0));
  const auto music = d.createSource({.clip = clip, .volume = 0.5f, .group = "Music"});
  const auto plain = d.createSource({.clip = clip});
  d.play(music);
  d.play(plain);
  d.mixer().setVolume(kMasterGroup, 0.5f);
  d.mixer().transitionTo(kPaused, 0.01f);  // the pause menu's 0.01 s
  d.advance(0.01);
  const auto mix = d.mix();
  ASSERT_EQ(mix.size(), 2u);
  // Source volume, group and master multiply: 0.5 * 0.2 * 0.5 = 0.05. The source without a group
  // is scaled by the master alone.
  EXPECT_FLOAT_EQ(mix[0].gain, 0.5f * 0.2f * 0.5f);
  EXPECT_FLOAT_EQ(mix[0].highGain, 0.1f);
  EXPECT_FLOAT_EQ(mix[1].gain, 0.5f);
  EXPECT_FLOAT_EQ(mix[1].highGain, 1.0f);
  d.mixer().setHighGain(kMasterGroup, 0.5f);
  // High gains multiply in the same way, 0.1 * 0.5, and the new master value shows in the next mix
  // without an advance.
  EXPECT_FLOAT_EQ(d.mix()[0].highGain, 0.05f);
}

}  // namespace
}  // namespace engine
