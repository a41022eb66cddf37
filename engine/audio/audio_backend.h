#pragma once
// What the audio device hands its backend once per advance of the audio clock: every
// voice that is playing, with its gain, pitch and direction already mixed. A backend
// only mirrors this list onto real hardware; all state lives in the device.
#include <cstdint>
#include <span>

#include "engine/audio/clip.h"
#include "engine/math/vec.h"

namespace engine {

struct VoiceOutput {
  uint64_t key = 0;    // stable while the voice exists
  uint64_t start = 0;  // changes whenever the voice is (re)started
  ClipRef clip;
  bool loop = false;
  double offset = 0.0;  // seconds into the clip now
  float gain = 1.0f;    // volume × mixer × distance attenuation
  float pitch = 1.0f;   // pitch × Doppler shift
  float highGain = 1.0f;  // the mixer's muffling: 1 lets all frequencies through
  Vec3 direction;       // towards the source in the listener's frame, times the spatial blend (zero: centred)
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void render(std::span<const VoiceOutput> voices) = 0;
};

}  // namespace engine
