/*
 * Copies the entity's world position and rotation to the audio device, or does nothing without an
 * audio system.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/entity.h"

namespace engine {

void AudioListener::lateUpdate() {
  if (AudioSystem* audio = AudioSystem::of(engine()))
    audio->device().setListener(transform().position(), transform().rotation());
}

}  // namespace engine
