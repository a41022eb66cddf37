/*
 * Mirrors the device's voices onto OpenAL sources. Each render matches voices to sources by key,
 * restarts those whose start value changed, updates the other parameters, then releases sources
 * whose voice is no longer listed and frees buffers whose clip has expired. Sources are recycled
 * through spare_, and buffers are cached by clip serial with a weak reference to the clip. OpenAL
 * calls act on the current context, so rendering and destruction first make this one current.
 */
#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// The filter functions of OpenAL's effects extension, and one low-pass filter that is
// set up and attached per source (OpenAL copies a filter's settings when attached).
struct OpenAlBackend::Filters {
  LPALGENFILTERS gen = nullptr;
  LPALDELETEFILTERS del = nullptr;
  LPALFILTERI seti = nullptr;
  LPALFILTERF setf = nullptr;
  ALuint lowPass = 0;
};

// Takes over the device and the context; the destructor closes both.
OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

// Owns the device from the call on: it is closed here on failure, so callers must not close it
// again.
std::unique_ptr<OpenAlBackend> OpenAlBackend::withContext(ALCdevice* device, const int* attributes, std::string& why) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    // The context has to go first, as a device that still has a context cannot be closed.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    why = "no context";
    return nullptr;
  }
  alDistanceModel(AL_NONE);  // the device attenuates by distance itself
  alListener3f(AL_POSITION, 0, 0, 0);
  // The first three numbers are the forward direction, the last three are up.
  const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
  alListenerfv(AL_ORIENTATION, orientation);
  std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(device, context));
  // Filters are optional. If the extension, a function or the filter object is missing, filters_
  // stays null and applyHighGain does nothing.
  if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
    auto f = std::make_unique<Filters>();
    f->gen = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    f->del = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    f->seti = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    f->setf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    if (f->gen && f->del && f->seti && f->setf) {
      // Clears any older error so that the check below speaks for these calls alone.
      alGetError();
      f->gen(1, &f->lowPass);
      f->seti(f->lowPass, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      if (alGetError() == AL_NO_ERROR) backend->filters_ = std::move(f);
    }
  }
  return backend;
}

void OpenAlBackend::applyHighGain(Playing& p, float highGain) {
  // render calls this for each voice every time, so an unchanged gain costs no OpenAL calls.
  if (!filters_ || highGain == p.highGain) return;
  p.highGain = highGain;
  if (highGain >= 1.0f) {
    alSourcei(p.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
    return;
  }
  // The one filter object serves all sources in turn, so its settings must be in place before the
  // attach that copies them.
  filters_->setf(filters_->lowPass, AL_LOWPASS_GAIN, 1.0f);
  filters_->setf(filters_->lowPass, AL_LOWPASS_GAINHF, std::clamp(highGain, 0.0f, 1.0f));
  alSourcei(p.source, AL_DIRECT_FILTER, static_cast<ALint>(filters_->lowPass));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::string& why) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    why = "no device opens";
    return nullptr;
  }
  return withContext(device, nullptr, why);
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openLoopback(int sampleRate, std::string& why) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "no loopback devices";
    return nullptr;
  }
  // Extension functions are looked up at run time; if either is missing, no device is opened.
  auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = openLoop && render ? openLoop(nullptr) : nullptr;
  if (!device) {
    why = "no loopback device opens";
    return nullptr;
  }
  // Key and value pairs ended by 0. Stereo float matches the 2 × frames floats that renderLoopback
  // fills.
  const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, 0};
  auto backend = withContext(device, attributes, why);
  if (backend) backend->renderSamples_ = render;
  return backend;
}

void OpenAlBackend::renderLoopback(float* out, int frames) {
  alcMakeContextCurrent(context_);
  // On a backend from open() there is no render function, and `out` is left untouched.
  if (renderSamples_) renderSamples_(device_, out, frames);
}

// Tears down in order of dependence: sources, then the buffers they used, then the filter, the
// context and last the device.
OpenAlBackend::~OpenAlBackend() {
  alcMakeContextCurrent(context_);
  // release moves each source into spare_, so the next line deletes them together with the idle
  // ones.
  for (auto& [key, p] : playing_) release(p.source);
  if (!spare_.empty()) alDeleteSources(static_cast<ALsizei>(spare_.size()), spare_.data());
  for (auto& [serial, b] : buffers_) alDeleteBuffers(1, &b.id);
  if (filters_) filters_->del(1, &filters_->lowPass);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// Returns the clip's OpenAL buffer, uploading the samples on first use. A failure gives 0 and is
// not cached, so a later start tries again.
unsigned OpenAlBackend::bufferFor(const ClipRef& clip) {
  auto it = buffers_.find(clip->serial);
  if (it != buffers_.end()) return it->second.id;
  ALuint id = 0;
  alGetError();
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(id, format, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
               clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    return 0;
  }
  // The serial is a better key than the address, which a new clip could reuse. The weak reference
  // lets render notice that the clip is gone without keeping it alive.
  buffers_[clip->serial] = Buffer{id, clip};
  return id;
}

// Hands out an idle source, a recycled one if there is one, or 0 when OpenAL cannot make more.
unsigned OpenAlBackend::takeSource() {
  if (!spare_.empty()) {
    const unsigned s = spare_.back();
    spare_.pop_back();
    return s;
  }
  ALuint s = 0;
  alGetError();
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) {
    // Logged once per backend, since a voice without a source asks again on each render.
    if (!reportedShortage_) log("Audio: the sound card has no more voices; further sounds are dropped");
    reportedShortage_ = true;
    return 0;
  }
  // Set once at creation; release leaves it alone, so recycled sources keep it.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  return s;
}

void OpenAlBackend::release(unsigned source) {
  alSourceStop(source);
  // Detaching matters because OpenAL refuses to delete a buffer that a source still holds.
  alSourcei(source, AL_BUFFER, 0);
  // The next voice starts with Playing::highGain at 1. A filter left on would not match that, and
  // applyHighGain would skip it as unchanged.
  if (filters_) alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
  spare_.push_back(source);
}

void OpenAlBackend::render(std::span<const VoiceOutput> voices) {
  alcMakeContextCurrent(context_);  // another device may have been made current since
  for (auto& [key, p] : playing_) p.seen = false;
  for (const VoiceOutput& v : voices) {
    auto it = playing_.find(v.key);
    if (it == playing_.end()) {
      const unsigned source = takeSource();
      if (!source) continue;
      // The start of 0 makes a voice with any other start value begin playing just below.
      it = playing_.emplace(v.key, Playing{source, 0, false}).first;
    }
    Playing& p = it->second;
    p.seen = true;
    // A new start value under a known key means the sound began again. Otherwise the source plays
    // on, and v.offset is not applied.
    if (p.start != v.start) {
      p.start = v.start;
      const unsigned buffer = bufferFor(v.clip);
      // OpenAL does not let the buffer of a playing source be changed.
      alSourceStop(p.source);
      alSourcei(p.source, AL_BUFFER, static_cast<ALint>(buffer));
      // Buffer 0 means the upload failed: the source stays empty and silent until the start value
      // changes.
      if (buffer) {
        alSourcef(p.source, AL_SEC_OFFSET, static_cast<ALfloat>(v.offset));
        alSourcePlay(p.source);
      }
    }
    alSourcei(p.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    alSourcef(p.source, AL_GAIN, v.gain);
    alSourcef(p.source, AL_PITCH, std::clamp(v.pitch, 0.01f, 10.0f));
    applyHighGain(p, v.highGain);
    // Our frame has z forward; OpenAL's listener looks down -z.
    alSource3f(p.source, AL_POSITION, v.direction.x, v.direction.y, -v.direction.z);
  }
  // Releases sources not seen in this call. This has to come before the buffers are freed, since
  // release is what detaches them.
  for (auto it = playing_.begin(); it != playing_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    release(it->second.source);
    it = playing_.erase(it);
  }
  // Buffers of clips nobody holds any more are freed; no voice can be using them.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
