#pragma once
// The audio device: sources, one-shot voices, the listener and the mixer, played in an
// audio clock that the caller advances once per frame (unscaled time). The same state
// and rules hold whether a sound card plays the mix (OpenAL) or nothing does (silent):
// a non-looping clip is playing until its length, divided by the pitch, has elapsed in
// the audio clock; a looping one plays until stopped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/core/slot_map.h"

namespace engine {

// A checked reference to a source: reads as gone once the source is destroyed.
using AudioSourceHandle = SlotHandle<struct AudioSourceTag>;

struct SourceSettings {
  ClipRef clip;
  float volume = 1.0f;        // 0..1
  float pitch = 1.0f;         // playback rate, 0 or more
  bool loop = false;
  bool playOnStart = true;    // plays when the source is enabled
  float spatialBlend = 0.0f;  // 0: flat (no distance, centred), 1: fully placed in space
  float minDistance = 1.0f;   // full volume up to here, then volume × minDistance / distance
  float maxDistance = 500.0f; // attenuation stops falling here
  float dopplerLevel = 1.0f;  // 0: no Doppler shift
  std::string group;          // mixer group; empty: Master only
  Vec3 position;
};

enum class AudioOutput { Silent, Device };

inline constexpr int kOneShotVoices = 16;
inline constexpr float kSpeedOfSound = 343.3f;

class AudioDevice {
 public:
  // Device: opens the default sound card through OpenAL; when none opens, logs one line
  // and stays silent. Silent: never touches a sound card.
  static std::unique_ptr<AudioDevice> open(AudioOutput output);
  explicit AudioDevice(std::unique_ptr<AudioBackend> backend = nullptr);  // null: silent
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool silent() const { return backend_ == nullptr; }

  AudioSourceHandle createSource(SourceSettings settings = {});
  void destroySource(AudioSourceHandle h);  // stops it and its one-shots
  bool alive(AudioSourceHandle h) const { return slot(h) != nullptr; }
  // The source's settings, to read or change (changes apply at once to the state and
  // reach the speakers at the next advance); null once the source is gone.
  SourceSettings* settings(AudioSourceHandle h);
  const SourceSettings* settings(AudioSourceHandle h) const;

  // Starts the clip from its beginning (restarts it if playing). Nothing plays without a
  // clip or while the source is disabled.
  void play(AudioSourceHandle h);
  // Stops the clip and every one-shot of the source.
  void stop(AudioSourceHandle h);
  // A fire-and-forget voice from the pool: plays `clip` once with the source's settings
  // (volume × volumeScale), following the source until it ends, the source stops or goes.
  // The source's own clip is not interrupted. When the pool is full the oldest voice gives way.
  void playOneShot(AudioSourceHandle h, const ClipRef& clip, float volumeScale = 1.0f);
  // A one-shot voice at a fixed point in space (fully spatial), owned by no source.
  void playAtPoint(const ClipRef& clip, Vec3 position, float volume = 1.0f);
  // True while the source's clip or any of its one-shots plays.
  bool isPlaying(AudioSourceHandle h) const;
  // Seconds into the source's clip (0 when it is not playing).
  double playbackTime(AudioSourceHandle h) const;
  // Disabling stops the source; enabling plays it when it plays on start.
  void setEnabled(AudioSourceHandle h, bool enabled);
  bool enabled(AudioSourceHandle h) const;

  void setListener(Vec3 position, Quat rotation);
  Vec3 listenerPosition() const { return listenerPos_; }
  Quat listenerRotation() const { return listenerRot_; }

  Mixer& mixer() { return mixer_; }
  const Mixer& mixer() const { return mixer_; }

  // Moves the audio clock on by dt seconds: the mixer's transitions move, the mix as it
  // stands goes to the backend (so a sound shorter than dt is still heard), then voices
  // play forward and finished ones end.
  void advance(double dt);
  double time() const { return time_; }

  // The mix as it stands now (what the next advance hands the backend).
  std::vector<VoiceOutput> mix() const;
  int oneShotsPlaying() const;

 private:
  struct Voice {
    ClipRef clip;
    bool playing = false;
    bool loop = false;
    double position = 0.0;  // seconds into the clip
    uint64_t start = 0;
    float volumeScale = 1.0f;
  };
  struct Slot {
    bool enabled = true;
    SourceSettings settings;
    Voice voice;
    Vec3 velocity;
    Vec3 lastPosition;
    bool hasLastPosition = false;
  };
  struct OneShot {
    Voice voice;
    AudioSourceHandle owner;  // none: a fixed point
    SourceSettings fixed;     // settings of a point voice
    double startedAt = 0.0;
  };

  Slot* slot(AudioSourceHandle h) { return slots_.get(h); }
  const Slot* slot(AudioSourceHandle h) const { return slots_.get(h); }
  float pitchOf(const SourceSettings& s, Vec3 velocity) const;
  VoiceOutput output(uint64_t key, const Voice& v, const SourceSettings& s, Vec3 velocity) const;
  void stopOneShotsOf(AudioSourceHandle h);
  void restartMotion(AudioSourceHandle h, Slot& s);
  OneShot& takeOneShot();
  void startVoice(Voice& v, const ClipRef& clip, bool loop, float volumeScale);

  std::unique_ptr<AudioBackend> backend_;
  SlotMap<Slot, AudioSourceTag> slots_;
  std::vector<OneShot> oneShots_;
  Mixer mixer_;
  Vec3 listenerPos_;
  Quat listenerRot_;
  Vec3 listenerVelocity_;
  Vec3 listenerLast_;
  bool listenerMoved_ = false;
  double time_ = 0.0;
  uint64_t starts_ = 0;
};

}  // namespace engine
