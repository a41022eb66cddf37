/*
 * Builds shared clips from 16-bit or float samples. The float path converts and then calls
 * makeClip, so both kinds get their serial in one place.
 */
#include "engine/audio/clip.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
uint64_t nextSerial() {
  // Pre-increment makes the first serial 1, which leaves 0 for an AudioClip not built here; the
  // atomic keeps serials distinct across threads.
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}
}  // namespace

ClipRef makeClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  clip->serial = nextSerial();
  return clip;
}

ClipRef makeClipFromFloat(std::string name, int sampleRate, int channels, const std::vector<float>& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    float s = samples[i];
    // NaN would fail both comparisons of the clamp below and reach lround unchanged.
    if (!std::isfinite(s)) s = 0.0f;
    s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
    pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  return makeClip(std::move(name), sampleRate, channels, std::move(pcm));
}

}  // namespace engine
