// What a save and an open of the settings store cost on the main thread: the
// game saves its ~64 progress keys at once when the main menu opens.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"

namespace {

struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "opencity-bench-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path() / "opencity-bench";
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

void fill(engine::SettingsStore& store, int generation) {
  for (int i = 0; i < 40; ++i) store.setInt("conq" + std::to_string(i), generation);
  for (int i = 0; i < 24; ++i) store.setText("key" + std::to_string(i), "s" + std::to_string(generation));
}

// One save of 64 changed keys (one transaction, synced to disk).
void BM_SaveProgress(benchmark::State& state) {
  Folder folder;
  engine::SettingsStore store(folder.path);
  int generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fill(store, ++generation);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.save());
  }
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMillisecond);

// Opening a store of 64 keys: checks, then reads every row.
void BM_OpenStore(benchmark::State& state) {
  Folder folder;
  {
    engine::SettingsStore store(folder.path);
    fill(store, 1);
    store.save();
  }
  for (auto _ : state) {
    engine::SettingsStore store(folder.path);
    benchmark::DoNotOptimize(store.getInt("conq0"));
  }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

}  // namespace
