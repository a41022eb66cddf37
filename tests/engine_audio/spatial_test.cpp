// Distance attenuation, Doppler shift and direction of the mix.
#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/spatial.h"

namespace engine {
namespace {

TEST(AudioSpatial, AttenuationByDistance) {
  struct Case {
    float distance, minD, maxD, gain;
  } cases[] = {
      {0.0f, 5.0f, 500.0f, 1.0f},     // inside the minimum distance
      {5.0f, 5.0f, 500.0f, 1.0f},
      {10.0f, 5.0f, 500.0f, 0.5f},
      {1000.0f, 5.0f, 500.0f, 0.01f},  // no quieter than at the maximum
      {1.0f, 0.0f, 500.0f, 0.01f},     // a zero minimum counts as 1 cm
      {10.0f, 5.0f, 2.0f, 1.0f},       // a maximum below the minimum is the minimum
      {std::numeric_limits<float>::infinity(), 5.0f, 500.0f, 0.01f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(distanceAttenuation(c.distance, c.minD, c.maxD), c.gain) << c.distance << " " << c.minD;
}

TEST(AudioSpatial, DopplerRaisesApproachingAndLowersReceding) {
  const Vec3 listener{0, 0, 0};
  const Vec3 source{0, 0, 100};
  const float towards = dopplerShift(source, {0, 0, -30}, listener, {}, 1.0f);
  const float away = dopplerShift(source, {0, 0, 30}, listener, {}, 1.0f);
  EXPECT_NEAR(towards, kSpeedOfSound / (kSpeedOfSound - 30), 1e-5);
  EXPECT_NEAR(away, kSpeedOfSound / (kSpeedOfSound + 30), 1e-5);
  EXPECT_GT(dopplerShift(source, {}, listener, {0, 0, 30}, 1.0f), 1.0f);  // listener driving towards it
  EXPECT_FLOAT_EQ(dopplerShift(source, {0, 0, -30}, listener, {}, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(dopplerShift(source, {10, 0, 0}, listener, {}, 1.0f), 1.0f);  // crossing, not closing
  EXPECT_FLOAT_EQ(dopplerShift(listener, {0, 0, 99}, listener, {}, 1.0f), 1.0f);  // same place
  // A teleport (huge speed) stays finite.
  EXPECT_TRUE(std::isfinite(dopplerShift(source, {0, 0, -1e9f}, listener, {}, 1.0f)));
}

TEST(AudioSpatial, TheDeviceMixesBlendDistanceAndMovement) {
  AudioDevice d;
  const auto clip = makeClip("c", 1000, 1, std::vector<int16_t>(10000, 0));
  const auto flat = d.createSource({.clip = clip, .loop = true, .position = {20, 0, 0}});
  const auto spatial = d.createSource(
      {.clip = clip, .loop = true, .spatialBlend = 1.0f, .minDistance = 5.0f, .position = {20, 0, 0}});
  const auto half = d.createSource(
      {.clip = clip, .loop = true, .spatialBlend = 0.5f, .minDistance = 5.0f, .position = {20, 0, 0}});
  for (auto h : {flat, spatial, half}) d.play(h);
  // Listener turned 90 degrees to the right: the source on +x is straight ahead.
  d.setListener({0, 0, 0}, Quat::euler(0, 90, 0));
  auto mix = d.mix();
  ASSERT_EQ(mix.size(), 3u);
  EXPECT_FLOAT_EQ(mix[0].gain, 1.0f);
  EXPECT_EQ(mix[0].direction, Vec3{});
  EXPECT_FLOAT_EQ(mix[1].gain, 0.25f);
  EXPECT_NEAR(mix[1].direction.z, 1.0f, 1e-5);
  EXPECT_NEAR(mix[1].direction.x, 0.0f, 1e-5);
  EXPECT_FLOAT_EQ(mix[2].gain, 0.625f);
  EXPECT_NEAR(mix[2].direction.z, 0.5f, 1e-5);

  // Moving towards the listener raises the pitch of the placed source only, and makes its
  // clip play faster in the audio clock.
  d.advance(0.1);
  for (auto h : {flat, spatial}) d.settings(h)->position = {17, 0, 0};
  d.advance(0.1);
  mix = d.mix();
  EXPECT_FLOAT_EQ(mix[0].pitch, 1.0f);
  EXPECT_NEAR(mix[1].pitch, kSpeedOfSound / (kSpeedOfSound - 30), 1e-4);
  EXPECT_GT(d.playbackTime(spatial), d.playbackTime(flat));
  d.settings(spatial)->dopplerLevel = 0.0f;
  EXPECT_FLOAT_EQ(d.mix()[1].pitch, 1.0f);

  // A source that moved while silent starts at its own pitch.
  const auto idle = d.createSource({.clip = clip, .spatialBlend = 1.0f, .position = {20, 0, 0}});
  d.advance(0.1);
  d.settings(idle)->position = {10, 0, 0};
  d.play(idle);
  d.advance(0.1);
  const auto last = d.mix();
  ASSERT_EQ(last.size(), 4u);
  EXPECT_FLOAT_EQ(last[3].pitch, 1.0f);
}

}  // namespace
}  // namespace engine
