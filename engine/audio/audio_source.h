#pragma once
// A sound source on an entity. Its fields are read by the device when the source
// plays and after every late update while it plays, with the entity's world position (volume
// and spatial blend are clamped to 0..1 there, in the fields too); the
// source is created with the component and destroyed with it. Enabling the component
// (or activating its entity) plays the clip when playOnStart is set; disabling stops it.
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  ClipRef clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnStart = true;
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  float dopplerLevel = 1.0f;
  std::string group;  // mixer group

  void play();
  void stop();
  void playOneShot(const ClipRef& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  double playbackTime() const;  // seconds into the clip

  void onCreate() override;
  void onEnable() override;
  void lateUpdate() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  // The device, if it is still there, with this source's settings brought up to date.
  std::shared_ptr<AudioDevice> synced();
  std::weak_ptr<AudioDevice> device_;
  AudioSourceHandle handle_;
};

}  // namespace engine
