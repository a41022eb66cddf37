/*
 * Generates mono clips at kSynthRate from formulas. Each generator picks a frame count, fills a
 * float buffer, scales it to a fixed peak with normalise and hands it to makeClipFromFloat for the
 * 16-bit conversion. synthTone and synthEngine take their length from loopFrames, so a positive
 * frequency fits in whole periods; the others use frameCount.
 */
#include "engine/audio/clip_synth.h"

#include <cmath>

#include "engine/math/random.h"
#include "engine/math/scalar.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

size_t frameCount(float seconds) {
  // The negated test also catches NaN. One frame is the least a clip gets.
  if (!(seconds > 0.0f)) return 1;
  return static_cast<size_t>(std::ceil(static_cast<double>(seconds) * kSynthRate));
}

// Scales samples so the loudest is at `peak`.
void normalise(std::vector<float>& s, float peak) {
  float max = 0.0f;
  for (float v : s) max = std::fmax(max, std::fabs(v));
  // A silent buffer, such as a melody of rests, stays as it is instead of dividing by zero.
  if (max <= 0.0f) return;
  for (float& v : s) v *= peak / max;
}

// Length rounded to whole periods of `frequency` (at least one period).
size_t loopFrames(float frequency, float seconds) {
  if (!(frequency > 0.0f)) return frameCount(seconds);
  // 0.256 s at 100 Hz is 25.6 periods, rounded to 26, which gives 26 / 100 * 22050 = 5733 frames.
  const double periods = std::fmax(1.0, std::round(static_cast<double>(seconds) * frequency));
  return static_cast<size_t>(std::lround(periods / frequency * kSynthRate));
}

}  // namespace

float midiToHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

ClipRef synthTone(std::string name, float frequency, float seconds, const std::vector<float>& amplitudes) {
  const size_t n = loopFrames(frequency, seconds);
  // Whole periods of the fundamental are also whole periods of every harmonic; the
  // phase is computed from the exact period count so the last sample meets the first.
  const double periods = std::fmax(1.0, std::round(static_cast<double>(n) * frequency / kSynthRate));
  std::vector<float> s(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    // Frame n would have the phase of frame 0 plus whole turns, so the loop joins up even though n
    // itself was rounded.
    const double phase = kTwoPi * periods * static_cast<double>(i) / static_cast<double>(n);
    double v = 0.0;
    for (size_t k = 0; k < amplitudes.size(); ++k) v += amplitudes[k] * std::sin(phase * static_cast<double>(k + 1));
    s[i] = static_cast<float>(v);
  }
  normalise(s, 0.8f);
  return makeClipFromFloat(std::move(name), kSynthRate, 1, s);
}

ClipRef synthEngine(std::string name, float frequency, int cylinders, float seconds) {
  const size_t n = loopFrames(frequency, seconds);
  // Recovers the whole period count from the rounded length: 5733 frames at 100 Hz give 26 again.
  const double periods = std::fmax(1.0, std::round(static_cast<double>(n) * frequency / kSynthRate));
  // Four cylinders give 2 pulses per period, eight give 4; one or none still gives 1.
  const double pulses = std::fmax(1.0, cylinders / 2.0);
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) {
    const double phase = kTwoPi * periods * static_cast<double>(i) / static_cast<double>(n);
    double tone = 0.0;
    for (int k = 1; k <= 8; ++k) tone += std::sin(phase * k) / k;  // saw-like, buzzy
    // Swings between 0.2 and 1, so the tone dips between strokes but does not stop.
    const double pulse = 0.6 + 0.4 * std::cos(phase * pulses);     // firing strokes
    s[i] = static_cast<float>(tone * pulse);
  }
  normalise(s, 0.8f);
  return makeClipFromFloat(std::move(name), kSynthRate, 1, s);
}

ClipRef synthNoise(std::string name, float seconds, float decayPerSecond, uint64_t seed) {
  const size_t n = frameCount(seconds);
  Random random(seed);
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSynthRate;
    // A decay of 0 keeps the level steady; 5 leaves about 37 % after 0.2 s.
    s[i] = random.range(-1.0f, 1.0f) * std::exp(-decayPerSecond * t);
  }
  normalise(s, 0.8f);
  return makeClipFromFloat(std::move(name), kSynthRate, 1, s);
}

ClipRef synthClick(std::string name) {
  const size_t n = frameCount(0.03f);
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSynthRate;
    // The phase is f * t, so the pitch heard is its derivative, 2400 - 60000 t, which nears 600 Hz
    // at the end of the 0.03 s.
    const double f = 2400.0 - 30000.0 * t;  // falls from 2.4 kHz
    s[i] = static_cast<float>(std::sin(kTwoPi * f * t) * std::exp(-160.0 * t));
  }
  normalise(s, 0.6f);
  return makeClipFromFloat(std::move(name), kSynthRate, 1, s);
}

ClipRef synthMelody(std::string name, const std::vector<int>& notes, float noteSeconds) {
  const size_t perNote = frameCount(noteSeconds);
  std::vector<float> s(perNote * notes.size(), 0.0f);
  const double attack = 0.01 * kSynthRate;
  const double release = 0.25 * static_cast<double>(perNote);
  for (size_t k = 0; k < notes.size(); ++k) {
    // A rest keeps the zeros its slot was filled with.
    if (notes[k] < 0) continue;
    const double f = midiToHz(notes[k]);
    for (size_t i = 0; i < perNote; ++i) {
      const double t = static_cast<double>(i) / kSynthRate;
      // The lower of two ramps wins: up from 0 over 10 ms, and down over the last quarter of the
      // note. Neighbouring notes therefore meet near silence and do not click.
      const double env = std::fmin(1.0, std::fmin(i / attack, (static_cast<double>(perNote - i)) / release));
      const double v = std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * f * 1.5 * t) + 0.15 * std::sin(kTwoPi * f * 2 * t);
      s[k * perNote + i] = static_cast<float>(v * env);
    }
  }
  normalise(s, 0.7f);
  return makeClipFromFloat(std::move(name), kSynthRate, 1, s);
}

}  // namespace engine
