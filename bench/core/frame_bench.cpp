// Cost of the frame: per component update with many entities, routines and look-ups.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// A typical small behaviour: reads time, moves its transform a little.
struct Spinner : Component {
  float angle = 0;
  void update() override {
    angle += 90.0f * time().dt();
    transform().setLocalRotation(Quat::euler(0, angle, 0));
  }
};
// Has no update of its own, so its frames show what a component costs when it does no work.
struct Idle : Component {};

template <class C>
void frameWith(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine.world().create("e").add<C>();
  // Kept outside the timed loop so that first-frame work is not counted.
  engine.frame(0.02f);  // starts
  for (auto _ : state) engine.frame(1.0f / 60.0f);
  // The rate flag divides component updates by elapsed time and the invert flag turns that into
  // seconds per component: 1000 frames of 10000 components in 2 s give 2e-7 s.
  state.counters["s_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameSpinners(benchmark::State& s) { frameWith<Spinner>(s); }
void BM_FrameIdleComponents(benchmark::State& s) { frameWith<Idle>(s); }
BENCHMARK(BM_FrameSpinners)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
  Engine engine;
  // Every name is distinct, and the one looked up below is the last created.
  for (int i = 0; i < 10000; ++i) engine.world().create("e" + std::to_string(i));
  for (auto _ : state) benchmark::DoNotOptimize(engine.world().find("e9999"));
}
BENCHMARK(BM_FindByName)->Unit(benchmark::kMicrosecond);
}  // namespace
