// Cost of one frame of sound: moving every source, mixing the state and handing it to
// the output. The city's parked and driven cars have five sources each.
#include <benchmark/benchmark.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/openal_backend.h"

namespace engine {
namespace {

void runFrames(benchmark::State& state, AudioDevice& d, OpenAlBackend* loopback) {
  const int sources = static_cast<int>(state.range(0));
  const auto clip = synthEngine("engine", 30.0f, 4, 1.0f);
  std::vector<AudioSourceHandle> hs;
  for (int i = 0; i < sources; ++i) {
    SourceSettings s;
    s.clip = clip;
    s.loop = true;
    s.spatialBlend = 1.0f;
    s.minDistance = 5.0f;
    s.position = {static_cast<float>(i % 50) * 4.0f, 0.0f, static_cast<float>(i / 50) * 4.0f};
    hs.push_back(d.createSource(s));
    d.play(hs.back());
  }
  constexpr int kFrameSamples = 48000 / 60;
  std::vector<float> out(2 * kFrameSamples);
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60;
    for (auto h : hs) d.settings(h)->position.x += 0.2f;  // everything drives at 12 m/s
    d.setListener({t, 1, 0}, Quat::identity());
    d.advance(1.0 / 60);
    if (loopback) loopback->renderLoopback(out.data(), kFrameSamples);
  }
  state.counters["sources"] = sources;
}

void BM_SilentFrame(benchmark::State& state) {
  AudioDevice d;
  runFrames(state, d, nullptr);
}
BENCHMARK(BM_SilentFrame)->Arg(5)->Arg(250);

// OpenAL's own mixing of one 60 Hz frame is included (into memory, not a card).
void BM_OpenAlFrame(benchmark::State& state) {
  std::string why;
  auto backend = OpenAlBackend::openLoopback(48000, why);
  if (!backend) {
    state.SkipWithError(why.c_str());
    return;
  }
  OpenAlBackend* raw = backend.get();
  AudioDevice d(std::move(backend));
  runFrames(state, d, raw);
}
BENCHMARK(BM_OpenAlFrame)->Arg(5)->Arg(250);

}  // namespace
}  // namespace engine
