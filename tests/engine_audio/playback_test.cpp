// Playback rules of the audio device, on the silent output (the same state as a sound card).
#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_synth.h"

namespace engine {
namespace {

// A clip of exactly `seconds` of silence at 1000 frames per second.
ClipRef clipOf(double seconds, std::string name = "clip") {
  return makeClip(std::move(name), 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

// Steps of 1/64 s add up exactly, so "at the end" means exactly at the end.
void advanceBy(AudioDevice& d, double seconds, double step = 1.0 / 64) {
  for (double t = 0; t + 1e-9 < seconds; t += step) d.advance(std::min(step, seconds - t));
}

struct DurationCase {
  const char* what;
  double length;
  float pitch;
  bool loop;
  double after;
  bool playing;
};

TEST(AudioPlayback, IsPlayingFollowsTheClockPitchAndLoop) {
  const DurationCase cases[] = {
      {"just before the end", 1.0, 1.0f, false, 0.984375, true},
      {"at the end", 1.0, 1.0f, false, 1.0, false},
      {"double pitch halves the duration", 1.0, 2.0f, false, 0.5, false},
      {"double pitch, before half", 1.0, 2.0f, false, 0.484375, true},
      {"half pitch doubles the duration", 1.0, 0.5f, false, 1.984375, true},
      {"half pitch, at twice the length", 1.0, 0.5f, false, 2.0, false},
      {"a loop plays on", 1.0, 1.0f, true, 10.0, true},
      {"pitch 0 holds the clip", 1.0, 0.0f, false, 5.0, true},
      {"negative pitch holds too", 1.0, -1.0f, false, 5.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AudioDevice d;
    SourceSettings s;
    s.clip = clipOf(c.length);
    s.pitch = c.pitch;
    s.loop = c.loop;
    const auto h = d.createSource(s);
    d.play(h);
    EXPECT_TRUE(d.isPlaying(h));
    advanceBy(d, c.after);
    EXPECT_EQ(d.isPlaying(h), c.playing);
  }
}

TEST(AudioPlayback, PitchChangedMidwayChangesTheRemainingTime) {
  AudioDevice d;
  const auto h = d.createSource({.clip = clipOf(2.0)});
  d.play(h);
  advanceBy(d, 1.0);
  EXPECT_NEAR(d.playbackTime(h), 1.0, 1e-6);
  d.settings(h)->pitch = 2.0f;  // the last second of clip now takes half a second
  advanceBy(d, 0.46875);
  EXPECT_TRUE(d.isPlaying(h));
  advanceBy(d, 0.03125);
  EXPECT_FALSE(d.isPlaying(h));
}

TEST(AudioPlayback, StopPlayAgainAndLoopRunningOut) {
  AudioDevice d;
  const auto h = d.createSource({.clip = clipOf(1.0), .loop = true});
  d.play(h);
  advanceBy(d, 1.5);
  EXPECT_NEAR(d.playbackTime(h), 0.5, 1e-6);  // wrapped once
  d.play(h);                                  // restarts from the beginning
  EXPECT_DOUBLE_EQ(d.playbackTime(h), 0.0);
  d.stop(h);
  EXPECT_FALSE(d.isPlaying(h));
  d.advance(0.1);
  EXPECT_FALSE(d.isPlaying(h));

  // Clearing the loop flag while playing lets the current pass finish.
  d.play(h);
  advanceBy(d, 1.25);
  d.settings(h)->loop = false;
  advanceBy(d, 0.71875);
  EXPECT_TRUE(d.isPlaying(h));
  advanceBy(d, 0.03125);
  EXPECT_FALSE(d.isPlaying(h));
}

TEST(AudioPlayback, NothingPlaysWithoutAClipOrWhileDisabled) {
  AudioDevice d;
  const auto none = d.createSource({});
  d.play(none);
  EXPECT_FALSE(d.isPlaying(none));
  d.playOneShot(none, nullptr);
  EXPECT_FALSE(d.isPlaying(none));

  const auto empty = d.createSource({.clip = makeClip("empty", 1000, 1, {}), .loop = true});
  d.play(empty);
  EXPECT_FALSE(d.isPlaying(empty));

  const auto h = d.createSource({.clip = clipOf(1.0), .playOnStart = false});
  d.setEnabled(h, false);
  d.play(h);
  d.playOneShot(h, clipOf(1.0));
  EXPECT_FALSE(d.isPlaying(h));
  EXPECT_EQ(d.oneShotsPlaying(), 0);
}

TEST(AudioPlayback, EnablingPlaysOnlyWhatPlaysOnStartAndDisablingStops) {
  AudioDevice d;
  const auto engine = d.createSource({.clip = clipOf(1.0), .loop = true, .playOnStart = true});
  const auto gear = d.createSource({.clip = clipOf(1.0), .playOnStart = false});
  d.play(engine);
  d.play(gear);
  d.playOneShot(gear, clipOf(3.0));
  d.setEnabled(engine, false);
  d.setEnabled(gear, false);
  EXPECT_FALSE(d.isPlaying(engine));
  EXPECT_FALSE(d.isPlaying(gear));
  EXPECT_EQ(d.oneShotsPlaying(), 0);
  d.setEnabled(engine, true);
  d.setEnabled(gear, true);
  EXPECT_TRUE(d.isPlaying(engine));
  EXPECT_FALSE(d.isPlaying(gear));
  d.setEnabled(engine, true);  // enabling an enabled source does not restart it
  advanceBy(d, 0.5);
  d.setEnabled(engine, true);
  EXPECT_NEAR(d.playbackTime(engine), 0.5, 1e-6);
}

TEST(AudioPlayback, OneShotsPlayBesideTheClipAndCountAsPlaying) {
  AudioDevice d;
  // A music player's source: set to loop, yet a one-shot plays its clip only once.
  const auto music = d.createSource({.loop = true});
  d.playOneShot(music, clipOf(180.0, "track"));
  EXPECT_TRUE(d.isPlaying(music));
  advanceBy(d, 179.75, 0.25);  // steps exact in binary, so the sum is exactly 180
  EXPECT_TRUE(d.isPlaying(music));
  advanceBy(d, 0.25, 0.25);
  EXPECT_FALSE(d.isPlaying(music));

  // A one-shot does not interrupt the source's own clip, and stop ends both.
  const auto car = d.createSource({.clip = clipOf(1.0), .loop = true});
  d.play(car);
  d.playOneShot(car, clipOf(0.25));
  d.playOneShot(car, clipOf(0.25));
  EXPECT_EQ(d.oneShotsPlaying(), 2);
  advanceBy(d, 0.25);
  EXPECT_EQ(d.oneShotsPlaying(), 0);
  EXPECT_TRUE(d.isPlaying(car));
  d.playOneShot(car, clipOf(5.0));
  d.stop(car);
  EXPECT_FALSE(d.isPlaying(car));
  EXPECT_EQ(d.oneShotsPlaying(), 0);
}

TEST(AudioPlayback, AFullOneShotPoolGivesUpItsOldestVoice) {
  AudioDevice d;
  const auto first = d.createSource({});
  const auto rest = d.createSource({});
  d.playOneShot(first, clipOf(10.0));
  d.advance(0.1);
  for (int i = 0; i < kOneShotVoices; ++i) d.playOneShot(rest, clipOf(10.0));
  EXPECT_EQ(d.oneShotsPlaying(), kOneShotVoices);
  EXPECT_FALSE(d.isPlaying(first));
  EXPECT_TRUE(d.isPlaying(rest));
}

TEST(AudioPlayback, PointVoicesEndOnTheirOwn) {
  AudioDevice d;
  d.playAtPoint(clipOf(0.5), {10, 0, 0}, 0.5f);
  d.playAtPoint(nullptr, {0, 0, 0});
  ASSERT_EQ(d.mix().size(), 1u);
  EXPECT_FLOAT_EQ(d.mix()[0].gain, 0.5f * 0.1f);  // full blend, 10 m at min distance 1
  advanceBy(d, 0.5);
  EXPECT_TRUE(d.mix().empty());
}

TEST(AudioPlayback, DestroyedSourcesReadAsGone) {
  AudioDevice d;
  const auto old = d.createSource({.clip = clipOf(1.0)});
  d.play(old);
  d.playOneShot(old, clipOf(1.0));
  d.destroySource(old);
  EXPECT_FALSE(d.alive(old));
  EXPECT_EQ(d.settings(old), nullptr);
  EXPECT_FALSE(d.isPlaying(old));
  EXPECT_EQ(d.oneShotsPlaying(), 0);

  // The slot is reused; the stale handle reaches nothing in the new source.
  const auto fresh = d.createSource({.clip = clipOf(1.0)});
  EXPECT_EQ(fresh.index, old.index);
  d.play(fresh);
  d.stop(old);
  d.destroySource(old);
  EXPECT_TRUE(d.isPlaying(fresh));
  EXPECT_FALSE(d.isPlaying(AudioSourceHandle{}));
}

TEST(AudioPlayback, TheMixCarriesVolumeAndLetsTheBackendSeeRestarts) {
  AudioDevice d;
  const auto h = d.createSource({.clip = clipOf(1.0), .volume = 0.5f});
  d.play(h);
  auto first = d.mix();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FLOAT_EQ(first[0].gain, 0.5f);
  d.settings(h)->volume = 7.0f;  // clamped to 1
  d.play(h);
  auto second = d.mix();
  EXPECT_FLOAT_EQ(second[0].gain, 1.0f);
  EXPECT_EQ(second[0].key, first[0].key);
  EXPECT_NE(second[0].start, first[0].start);
  d.settings(h)->volume = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(d.mix()[0].gain, 0.0f);
}

TEST(AudioPlayback, TheDeviceOutputFallsBackToSilentWithTheSameRules) {
  // CI has no sound card: opening the device then gives the silent output with one log line.
  auto d = AudioDevice::open(AudioOutput::Device);
  ASSERT_NE(d, nullptr);
  const auto h = d->createSource({.clip = synthClick("click")});
  d->play(h);
  EXPECT_TRUE(d->isPlaying(h));
  d->advance(0.05);
  EXPECT_FALSE(d->isPlaying(h));
  EXPECT_TRUE(AudioDevice::open(AudioOutput::Silent)->silent());
}

}  // namespace
}  // namespace engine
