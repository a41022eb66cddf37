// The OpenAL output, mixing into memory through a loopback device: what the device
// hands over is what comes out of the speakers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/openal_backend.h"

namespace engine {
namespace {

constexpr int kRate = 48000;

struct Loudness {
  double left = 0, right = 0;
};

struct Loopback : ::testing::Test {
  std::unique_ptr<AudioDevice> device;
  OpenAlBackend* backend = nullptr;  // owned by the device
  void SetUp() override {
    std::string why;
    auto b = OpenAlBackend::openLoopback(kRate, why);
    if (!b) GTEST_SKIP() << why;
    backend = b.get();
    device = std::make_unique<AudioDevice>(std::move(b));
  }
  // Advances the clock by 0.1 s and returns the RMS of what the card would play. OpenAL
  // applies changes a little into the block, so checks after a change skip one block.
  Loudness play() {
    device->advance(0.1);
    std::vector<float> out(2 * kRate / 10);
    backend->renderLoopback(out.data(), kRate / 10);
    Loudness l;
    for (size_t i = 0; i < out.size(); i += 2) {
      l.left += out[i] * out[i];
      l.right += out[i + 1] * out[i + 1];
    }
    l.left = std::sqrt(l.left / (out.size() / 2));
    l.right = std::sqrt(l.right / (out.size() / 2));
    return l;
  }
};

TEST_F(Loopback, PlaysPansScalesAndStops) {
  const auto tone = synthTone("tone", 440.0f, 1.0f, {1.0f});
  SourceSettings settings;
  settings.clip = tone;
  settings.loop = true;
  const auto h = device->createSource(settings);
  EXPECT_LT(play().left, 1e-4);  // nothing plays yet

  device->play(h);
  const Loudness flat = play();
  EXPECT_GT(flat.left, 0.05);
  EXPECT_NEAR(flat.left / flat.right, 1.0, 0.05);  // a flat source sits in the middle

  device->settings(h)->volume = 0.25f;
  play();  // OpenAL takes a moment to apply a change
  const Loudness quiet = play();
  EXPECT_NEAR(quiet.left / flat.left, 0.25, 0.03);

  // Fully spatial, 2 m to the listener's right (min distance 2: no attenuation).
  SourceSettings* s = device->settings(h);
  s->volume = 1.0f;
  s->spatialBlend = 1.0f;
  s->minDistance = 2.0f;
  s->position = {2, 0, 0};
  play();
  const Loudness right = play();
  EXPECT_GT(right.right, 2.0 * right.left);
  s->position = {-2, 0, 0};
  play();
  const Loudness left = play();
  EXPECT_GT(left.left, 2.0 * left.right);

  device->mixer().setVolume(kMasterGroup, 0.0f);
  play();
  EXPECT_LT(play().left, 1e-3);
  device->mixer().setVolume(kMasterGroup, 1.0f);

  device->stop(h);
  play();
  const Loudness stopped = play();
  EXPECT_LT(stopped.left + stopped.right, 1e-4);
}

TEST_F(Loopback, AMuffledGroupLosesItsHighsAndKeepsItsLows) {
  SourceSettings settings;
  settings.loop = true;
  settings.group = "Music";
  settings.clip = synthTone("high", 9000.0f, 1.0f, {1.0f});
  const auto high = device->createSource(settings);
  device->play(high);
  play();
  const double open = play().left;
  device->mixer().setHighGain("Music", 0.05f);
  play();
  const double muffled = play().left;
  EXPECT_LT(muffled, 0.3 * open);

  device->stop(high);
  settings.clip = synthTone("low", 150.0f, 1.0f, {1.0f});
  device->play(device->createSource(settings));
  play();
  const double low = play().left;
  device->mixer().setHighGain("Music", 1.0f);
  play();
  EXPECT_GT(low, 0.8 * play().left);
}

TEST_F(Loopback, OneShotsAndRestartsReachTheCard) {
  const auto click = synthNoise("burst", 0.05f, 0.0f, 3);
  const auto h = device->createSource({});
  device->playOneShot(h, click);
  EXPECT_GT(play().left, 0.01);
  const Loudness after = play();  // the 50 ms burst is over
  EXPECT_LT(after.left, 1e-4);
  EXPECT_FALSE(device->isPlaying(h));
  // Many voices at once are all mixed, beyond the one-shot pool's reuse.
  for (int i = 0; i < 40; ++i) device->playOneShot(device->createSource({}), click);
  EXPECT_GT(play().left, 0.01);
}

}  // namespace
}  // namespace engine
