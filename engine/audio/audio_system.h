#pragma once
// The sound layer in the frame: owns the audio device and advances its clock by the
// frame's real (unscaled) time after late update, when every AudioSource and the
// AudioListener have written their world poses. Add one to the engine:
//   AudioSystem audio(engine.headless() ? AudioOutput::Silent : AudioOutput::Device);
//   engine.addSystem(&audio);   // remove it (or let it go) before the engine goes
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"

namespace engine {

class AudioSystem final : public System {
 public:
  explicit AudioSystem(AudioOutput output = AudioOutput::Silent);

  AudioDevice& device() { return *device_; }
  // Components keep a weak reference, so a source outliving the system is harmless.
  std::weak_ptr<AudioDevice> share() const { return device_; }

  // The audio system added to `engine`, or null.
  static AudioSystem* of(const Engine& engine) { return engine.system<AudioSystem>(); }

  void render(Engine& engine) override;

 private:
  std::shared_ptr<AudioDevice> device_;
};

// Conveniences for game code; each does nothing when the engine has no audio system.
void transitionToSnapshot(const Engine& engine, const MixerSnapshot& snapshot, float seconds);
void playClipAtPoint(const Engine& engine, const ClipRef& clip, Vec3 position, float volume = 1.0f);

}  // namespace engine
