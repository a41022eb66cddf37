/*
 * Keeps one slot per source and a limited pool of one-shot voices, and turns them into a flat list
 * of outputs for the backend. Each advance first measures velocities, then moves the mixer,
 * renders the mix and finally plays the voices forward, so pitch and gain rest on the newest
 * positions. Without a backend the same steps run minus the rendering, which keeps playback timing
 * identical. Calls with a stale handle do nothing or return an empty answer.
 */
#include "engine/audio/audio_device.h"

#include <cmath>

#include "engine/audio/openal_backend.h"
#include "engine/audio/spatial.h"
#include "engine/core/log.h"
#include "engine/math/scalar.h"

namespace engine {

namespace {

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// A NaN or infinite pitch becomes 1, while a negative one becomes 0, which holds the voice at its
// position.
float sanePitch(float p) { return std::fmax(0.0f, finiteOr(p, 1.0f)); }
float saneVolume(float v) { return clamp01(finiteOr(v, 0.0f)); }

// Keys of the voices handed to the backend: sources and one-shots never share one.
uint64_t sourceKey(uint32_t index) { return (1ull << 32) | index; }
// The upper 32 bits separate the two kinds: index 3 gives 0x100000003 for a source and 0x200000003
// for a one-shot.
uint64_t oneShotKey(size_t index) { return (2ull << 32) | index; }

// Faster than this between two advances is a teleport, not a movement to shift pitch by.
constexpr float kTeleportSpeed = 250.0f;
// With a step of 0.02 s, a move of 4 units gives 200 and is kept; a move of 6 gives 300 and counts
// as standing still.
Vec3 velocityOf(Vec3 moved, float invDt) {
  const Vec3 v = moved * invDt;
  return v.length() > kTeleportSpeed ? Vec3{} : v;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(AudioOutput output) {
  if (output == AudioOutput::Silent) return std::make_unique<AudioDevice>();
  std::string why;
  auto backend = OpenAlBackend::open(why);
  if (!backend) {
    log("Audio: no sound device (" + why + "), sound is silent");
    return std::make_unique<AudioDevice>();
  }
  return std::make_unique<AudioDevice>(std::move(backend));
}

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioDevice::~AudioDevice() {
  // An empty list tells the backend that no voice plays any more, before it is destroyed.
  if (backend_) backend_->render({});
}

AudioSourceHandle AudioDevice::createSource(SourceSettings settings) {
  Slot s;
  s.settings = std::move(settings);
  return slots_.insert(std::move(s));
}

void AudioDevice::destroySource(AudioSourceHandle h) {
  if (!slot(h)) return;
  // A one-shot left playing after its owner is erased would fall back to its `fixed` settings in
  // mix() and jump to another place and volume.
  stopOneShotsOf(h);
  slots_.erase(h);
}

SourceSettings* AudioDevice::settings(AudioSourceHandle h) {
  Slot* s = slot(h);
  return s ? &s->settings : nullptr;
}

const SourceSettings* AudioDevice::settings(AudioSourceHandle h) const {
  const Slot* s = slot(h);
  return s ? &s->settings : nullptr;
}

void AudioDevice::startVoice(Voice& v, const ClipRef& clip, bool loop, float volumeScale) {
  // A voice only plays a clip with samples; a zero-length loop would never advance.
  v.clip = clip;
  v.playing = clip != nullptr && clip->frames() > 0;
  v.loop = loop;
  v.position = 0.0;
  // A new number on each start lets the backend tell a restart from a continuing voice, even when
  // key and clip are unchanged.
  v.start = ++starts_;
  v.volumeScale = volumeScale;
}

void AudioDevice::play(AudioSourceHandle h) {
  Slot* s = slot(h);
  if (!s || !s->enabled) return;
  // This must come before startVoice(): once the voice is marked as playing, isPlaying() would be
  // true and the outdated last position would be kept.
  restartMotion(h, *s);
  startVoice(s->voice, s->settings.clip, s->settings.loop, 1.0f);
}

void AudioDevice::restartMotion(AudioSourceHandle h, Slot& s) {
  // An idle source's position is not kept up to date: how far it moved while silent
  // is no speed to shift its pitch by.
  if (!isPlaying(h)) s.hasLastPosition = false;
}

void AudioDevice::stop(AudioSourceHandle h) {
  Slot* s = slot(h);
  if (!s) return;
  s->voice.playing = false;
  s->voice.clip.reset();
  stopOneShotsOf(h);
}

void AudioDevice::stopOneShotsOf(AudioSourceHandle h) {
  for (OneShot& o : oneShots_)
    if (o.owner == h) o.voice = Voice{};
}

// Reuses a finished voice first, then grows the pool up to its limit, then takes the voice with
// the earliest start; on a tie the one nearer the front goes. The reference holds only until the
// next call, since growing the vector can move its elements.
AudioDevice::OneShot& AudioDevice::takeOneShot() {
  for (OneShot& o : oneShots_)
    if (!o.voice.playing) return o;
  if (oneShots_.size() < kOneShotVoices) return oneShots_.emplace_back();
  OneShot* oldest = &oneShots_.front();
  for (OneShot& o : oneShots_)
    if (o.startedAt < oldest->startedAt) oldest = &o;
  return *oldest;
}

void AudioDevice::playOneShot(AudioSourceHandle h, const ClipRef& clip, float volumeScale) {
  Slot* s = slot(h);
  if (!s || !s->enabled || !clip) return;
  restartMotion(h, *s);
  OneShot& o = takeOneShot();
  o.owner = h;
  o.startedAt = time_;
  startVoice(o.voice, clip, false, std::fmax(0.0f, finiteOr(volumeScale, 0.0f)));
}

void AudioDevice::playAtPoint(const ClipRef& clip, Vec3 position, float volume) {
  if (!clip) return;
  OneShot& o = takeOneShot();
  // A reused voice may still name its previous owner, whose settings would otherwise replace the
  // fixed ones.
  o.owner = {};
  o.startedAt = time_;
  o.fixed = SourceSettings{};
  o.fixed.position = position;
  o.fixed.spatialBlend = 1.0f;
  o.fixed.volume = volume;
  startVoice(o.voice, clip, false, 1.0f);
}

bool AudioDevice::isPlaying(AudioSourceHandle h) const {
  const Slot* s = slot(h);
  if (!s) return false;
  if (s->voice.playing) return true;
  for (const OneShot& o : oneShots_)
    if (o.voice.playing && o.owner == h) return true;
  return false;
}

double AudioDevice::playbackTime(AudioSourceHandle h) const {
  const Slot* s = slot(h);
  return s && s->voice.playing ? s->voice.position : 0.0;
}

void AudioDevice::setEnabled(AudioSourceHandle h, bool enabled) {
  Slot* s = slot(h);
  // Returning when nothing changes keeps a repeated enable from restarting a clip that is already
  // playing.
  if (!s || s->enabled == enabled) return;
  // The flag is set before play(), which refuses disabled sources.
  s->enabled = enabled;
  if (!enabled)
    stop(h);
  else if (s->settings.playOnStart)
    play(h);
}

bool AudioDevice::enabled(AudioSourceHandle h) const {
  const Slot* s = slot(h);
  return s && s->enabled;
}

void AudioDevice::setListener(Vec3 position, Quat rotation) {
  listenerPos_ = position;
  listenerRot_ = rotation.normalized();
}

float AudioDevice::pitchOf(const SourceSettings& s, Vec3 velocity) const {
  // The shift fades with the blend: level 1 at blend 0.5 acts as level 0.5, and a flat source has
  // none.
  const float level = finiteOr(s.dopplerLevel, 0.0f) * clamp01(finiteOr(s.spatialBlend, 0.0f));
  return sanePitch(s.pitch) * dopplerShift(s.position, velocity, listenerPos_, listenerVelocity_, level);
}

VoiceOutput AudioDevice::output(uint64_t key, const Voice& v, const SourceSettings& s, Vec3 velocity) const {
  const float blend = clamp01(finiteOr(s.spatialBlend, 0.0f));
  const Vec3 offset = s.position - listenerPos_;
  const float attenuation = distanceAttenuation(offset.length(), s.minDistance, s.maxDistance);
  VoiceOutput out;
  out.key = key;
  out.start = v.start;
  out.clip = v.clip;
  out.loop = v.loop;
  out.offset = v.position;
  // Distance counts only as far as the blend allows: volume 0.8, scale 0.5, mixer gain 1,
  // attenuation 0.25 and blend 0.5 give 0.8 × 0.5 × 0.625 = 0.25.
  out.gain = saneVolume(s.volume) * v.volumeScale * mixer_.gainFor(s.group) * lerp(1.0f, attenuation, blend);
  out.pitch = pitchOf(s, velocity);
  out.highGain = mixer_.highGainFor(s.group);
  // The inverse rotation turns the world offset into the listener's own axes.
  out.direction = (listenerRot_.inverse() * offset).normalized() * blend;
  return out;
}

std::vector<VoiceOutput> AudioDevice::mix() const {
  std::vector<VoiceOutput> out;
  slots_.forEach([&](AudioSourceHandle h, const Slot& s) {
    if (!s.voice.playing) return;
    Voice v = s.voice;
    v.loop = s.settings.loop;  // the loop flag of a playing source can change (a loop let run out)
    out.push_back(output(sourceKey(h.index), v, s.settings, s.velocity));
  });
  for (size_t i = 0; i < oneShots_.size(); ++i) {
    const OneShot& o = oneShots_[i];
    if (!o.voice.playing) continue;
    const Slot* owner = o.owner ? slot(o.owner) : nullptr;
    out.push_back(owner ? output(oneShotKey(i), o.voice, owner->settings, owner->velocity)
                        : output(oneShotKey(i), o.voice, o.fixed, Vec3{}));
  }
  return out;
}

int AudioDevice::oneShotsPlaying() const {
  int n = 0;
  for (const OneShot& o : oneShots_) n += o.voice.playing ? 1 : 0;
  return n;
}

namespace {

// Plays a voice forward by dt at `pitch`; ends it when a non-looping clip is over.
void playForward(double dt, float pitch, bool loop, const ClipRef& clip, double& position, bool& playing) {
  // A loop keeps its overshoot: at 1.9 s of a 2 s clip, a step of 0.2 s at pitch 1.5 reaches 2.2
  // and wraps to 0.2. At pitch 0 the position stands still, so even a clip that does not loop
  // never ends.
  position += dt * pitch;
  const double length = clip->length();
  if (loop) {
    position = length > 0.0 ? std::fmod(position, length) : 0.0;
  } else if (position >= length) {
    playing = false;
  }
}

}  // namespace

void AudioDevice::advance(double dt) {
  // A bad step counts as zero: the mix is still rendered, but the clock and the voices stay put.
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  time_ += dt;
  // Velocities for the Doppler shift come from how far things moved since the last advance.
  if (dt > 0.0) {
    // A zero step skips this block, which avoids dividing by zero and leaves the previous
    // velocities in force.
    const float inv = static_cast<float>(1.0 / dt);
    slots_.forEach([&](AudioSourceHandle, Slot& s) {
      // The first measurement after a restart has no earlier position to compare with, so it
      // yields zero velocity.
      s.velocity = s.hasLastPosition ? velocityOf(s.settings.position - s.lastPosition, inv) : Vec3{};
      s.lastPosition = s.settings.position;
      s.hasLastPosition = true;
    });
    listenerVelocity_ = listenerMoved_ ? velocityOf(listenerPos_ - listenerLast_, inv) : Vec3{};
    listenerLast_ = listenerPos_;
    listenerMoved_ = true;
  }
  mixer_.advance(dt);
  // The card gets the voices as they stand at the start of this stretch of time, so a
  // sound shorter than a frame is still heard; the clock then moves on.
  if (backend_) backend_->render(mix());
  slots_.forEach([&](AudioSourceHandle, Slot& s) {
    if (!s.voice.playing) return;
    s.voice.loop = s.settings.loop;
    // Uses the same pitch calculation as the mix just rendered, so the clock follows the rate
    // given to the backend.
    playForward(dt, pitchOf(s.settings, s.velocity), s.voice.loop, s.voice.clip, s.voice.position, s.voice.playing);
    if (!s.voice.playing) s.voice.clip.reset();
  });
  for (OneShot& o : oneShots_) {
    if (!o.voice.playing) continue;
    const Slot* owner = o.owner ? slot(o.owner) : nullptr;
    const float pitch = owner ? pitchOf(owner->settings, owner->velocity) : 1.0f;
    playForward(dt, pitch, false, o.voice.clip, o.voice.position, o.voice.playing);
    if (!o.voice.playing) o.voice = Voice{};
  }
}

}  // namespace engine
