#pragma once
// A sound clip: immutable samples shared by every source that plays it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;              // 1 (mono, can be placed in space) or 2 (stereo)
  std::vector<int16_t> samples;  // interleaved 16-bit PCM
  uint64_t serial = 0;           // unique per clip made by makeClip; backends key their buffers on it

  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
  // Length in seconds at pitch 1.
  double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using ClipRef = std::shared_ptr<const AudioClip>;

// Wraps samples into a shared clip with a fresh serial.
ClipRef makeClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
// Converts float samples in -1..1 (clamped; NaN reads as 0) to 16-bit PCM.
ClipRef makeClipFromFloat(std::string name, int sampleRate, int channels, const std::vector<float>& samples);

}  // namespace engine
