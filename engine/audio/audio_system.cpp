/*
 * Drives the audio device from the engine's frame loop with unscaled time, so slowing or pausing
 * game time does not slow the sound, and forwards mixer and point-sound requests to that device.
 */
#include "engine/audio/audio_system.h"

namespace engine {

AudioSystem::AudioSystem(AudioOutput output) : device_(AudioDevice::open(output)) {}

void AudioSystem::render(Engine& engine) { device_->advance(engine.time.unscaledDeltaTime); }

void transitionToSnapshot(const Engine& engine, const MixerSnapshot& snapshot, float seconds) {
  if (AudioSystem* audio = AudioSystem::of(engine)) audio->device().mixer().transitionTo(snapshot, seconds);
}

void playClipAtPoint(const Engine& engine, const ClipRef& clip, Vec3 position, float volume) {
  if (AudioSystem* audio = AudioSystem::of(engine)) audio->device().playAtPoint(clip, position, volume);
}

}  // namespace engine
