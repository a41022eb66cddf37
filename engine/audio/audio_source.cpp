/*
 * Ties a component to a source in the audio device through a weak reference and a handle. The
 * public fields are only a local copy: synced() pushes them, with the entity's position, before
 * anything that may start sound and during late updates while sound plays. Stopping, disabling and
 * destroying need just the handle. Once the device is gone, calls have no effect and queries
 * report silence.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/math/scalar.h"

namespace engine {

namespace {

std::weak_ptr<AudioDevice> deviceOf(const Engine& engine) {
  if (AudioSystem* audio = AudioSystem::of(engine)) return audio->share();
  // The flag is shared by all sources, so the message appears once per run rather than once per
  // source.
  static bool reported = false;
  if (!reported) log("Audio: the engine has no audio system; audio sources stay silent");
  reported = true;
  return {};
}

}  // namespace

void AudioSource::onCreate() {
  device_ = deviceOf(engine());
  if (auto d = device_.lock()) {
    handle_ = d->createSource();
    // A new source starts out enabled in the device; left so, the later enable would see no change
    // and never trigger playOnStart.
    d->setEnabled(handle_, false);  // onEnable switches it on
    synced();
  }
}

std::shared_ptr<AudioDevice> AudioSource::synced() {
  auto d = device_.lock();
  if (!d) return nullptr;
  SourceSettings* s = d->settings(handle_);
  if (!s) return nullptr;
  // Volume and blend hold 0..1, as a reader of the field expects after it is written.
  volume = std::isfinite(volume) ? clamp01(volume) : 0.0f;
  spatialBlend = std::isfinite(spatialBlend) ? clamp01(spatialBlend) : 0.0f;
  s->clip = clip;
  s->volume = volume;
  s->pitch = pitch;
  s->loop = loop;
  s->playOnStart = playOnStart;
  s->spatialBlend = spatialBlend;
  s->minDistance = minDistance;
  s->maxDistance = maxDistance;
  s->dopplerLevel = dopplerLevel;
  s->group = group;
  s->position = transform().position();
  return d;
}

void AudioSource::onEnable() {
  // The fields go first because enabling may start the clip at once from the device's copy of
  // them.
  if (auto d = synced()) d->setEnabled(handle_, true);
}

void AudioSource::onDisable() {
  if (auto d = device_.lock()) d->setEnabled(handle_, false);
}

void AudioSource::onDestroy() {
  if (auto d = device_.lock()) d->destroySource(handle_);
  handle_ = {};
}

void AudioSource::lateUpdate() {
  // An idle source is brought up to date when it next plays.
  if (isPlaying()) synced();
}

void AudioSource::play() {
  if (auto d = synced()) d->play(handle_);
}

void AudioSource::stop() {
  if (auto d = device_.lock()) d->stop(handle_);
}

void AudioSource::playOneShot(const ClipRef& oneShot, float volumeScale) {
  if (auto d = synced()) d->playOneShot(handle_, oneShot, volumeScale);
}

bool AudioSource::isPlaying() const {
  auto d = device_.lock();
  return d && d->isPlaying(handle_);
}

double AudioSource::playbackTime() const {
  auto d = device_.lock();
  return d ? d->playbackTime(handle_) : 0.0;
}

}  // namespace engine
