// Clips made in code: lengths, pitch and seamless loops.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/clip_synth.h"

namespace engine {
namespace {

// Counts sign changes between neighbouring samples, with 0 taken as positive, so a wave that
// passes through an exact 0 on its way up or down counts once.
int zeroCrossings(const AudioClip& c) {
  int n = 0;
  for (size_t i = 1; i < c.samples.size(); ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0) ? 1 : 0;
  return n;
}

TEST(AudioSynth, TonesHaveTheirPitchAndLoopWithoutAClick) {
  for (float hz : {110.0f, 233.3f, 1000.0f}) {
    SCOPED_TRACE(hz);
    const auto tone = synthTone("tone", hz, 0.5f, {1.0f});
    // The length may miss half a second by up to one period, which leaves the tone room to end on
    // a whole cycle; at 110 Hz that is about 9 ms.
    EXPECT_NEAR(tone->length(), 0.5, 1.0 / hz);
    // A sine changes sign twice a cycle, so 110 Hz over 0.5 s gives about 110 crossings.
    EXPECT_NEAR(zeroCrossings(*tone), 2 * hz * tone->length(), 3);
    // The step from the last sample back to the first is no bigger than a step inside.
    const int maxStep = static_cast<int>(32767 * 0.8 * 2 * 3.1416 * hz / kSynthRate) + 2;
    EXPECT_LE(std::abs(tone->samples.back() - tone->samples.front()), maxStep);
  }
  const auto engine = synthEngine("engine", 30.0f, 4, 1.0f);
  EXPECT_NEAR(engine->length(), 1.0, 1.0 / 30);
  EXPECT_LE(std::abs(engine->samples.back() - engine->samples.front()), 3000);
}

TEST(AudioSynth, NoiseIsDeterministicAndFades) {
  const auto a = synthNoise("crash", 0.5f, 8.0f, 1);
  const auto b = synthNoise("crash", 0.5f, 8.0f, 1);
  const auto c = synthNoise("crash", 0.5f, 8.0f, 2);
  EXPECT_EQ(a->samples, b->samples);
  EXPECT_NE(a->samples, c->samples);
  auto loudness = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += std::abs(a->samples[i]);
    return sum;
  };
  const size_t n = a->samples.size();
  EXPECT_GT(loudness(0, n / 4), 5 * loudness(3 * n / 4, n));
}

TEST(AudioSynth, ClicksAndMelodies) {
  const auto click = synthClick("click");
  EXPECT_NEAR(click->length(), 0.03, 0.001);
  EXPECT_FLOAT_EQ(midiToHz(69), 440.0f);
  // Twelve semitones above note 69 is one octave, which doubles 440 to 880.
  EXPECT_NEAR(midiToHz(81), 880.0f, 1e-3);
  const auto tune = synthMelody("tune", {60, -1, 64, 67}, 0.25f);
  EXPECT_NEAR(tune->length(), 1.0, 0.001);
  // Four equal notes, so the -1 entry fills the second quarter of the samples.
  const size_t quarter = tune->samples.size() / 4;
  for (size_t i = quarter; i < 2 * quarter; ++i) ASSERT_EQ(tune->samples[i], 0) << "the rest is silent";
  EXPECT_EQ(synthMelody("none", {}, 0.25f)->frames(), 0);
}

}  // namespace
}  // namespace engine
