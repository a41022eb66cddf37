#pragma once
// Plays the device's mix on the default sound card through OpenAL. The listener
// stays at the origin; each voice is a listener-relative OpenAL source whose gain
// and pitch the device has already worked out, so OpenAL only pans and resamples.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

#include <AL/alc.h>

namespace engine {

class OpenAlBackend final : public AudioBackend {
 public:
  // Null (with the reason) when no device or context opens.
  static std::unique_ptr<OpenAlBackend> open(std::string& why);
  // A device that plays into memory instead of a sound card (stereo float at
  // `sampleRate`), so the real mixing can be checked and measured anywhere.
  static std::unique_ptr<OpenAlBackend> openLoopback(int sampleRate, std::string& why);
  // Loopback only: mixes the next `frames` stereo frames into `out` (2 × frames floats).
  void renderLoopback(float* out, int frames);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  void render(std::span<const VoiceOutput> voices) override;

 private:
  OpenAlBackend(ALCdevice* device, ALCcontext* context);
  static std::unique_ptr<OpenAlBackend> withContext(ALCdevice* device, const int* attributes, std::string& why);
  unsigned bufferFor(const ClipRef& clip);
  unsigned takeSource();
  void release(unsigned source);

  struct Playing {
    unsigned source = 0;
    uint64_t start = 0;
    bool seen = false;
    float highGain = 1.0f;  // as last applied
  };
  // Muffles a source through an OpenAL low-pass filter (when the card offers filters).
  void applyHighGain(Playing& p, float highGain);
  struct Filters;
  struct Buffer {
    unsigned id = 0;
    std::weak_ptr<const AudioClip> clip;
  };
  ALCdevice* device_;
  ALCcontext* context_;
  std::unordered_map<uint64_t, Playing> playing_;
  std::unordered_map<uint64_t, Buffer> buffers_;  // by clip serial
  std::vector<unsigned> spare_;
  bool reportedShortage_ = false;
  void (*renderSamples_)(ALCdevice*, void*, int) = nullptr;  // loopback devices only
  std::unique_ptr<Filters> filters_;  // null without the filter extension
};

}  // namespace engine
