#pragma once
// A fresh engine with a settings store in a temporary folder, and the game
// state back at its first values.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/settings/settings_store.h"
#include "game/state/variaveis_globais.h"

struct ProgressFixture : ::testing::Test {
  std::filesystem::path folder;
  std::unique_ptr<engine::SettingsStore> store;
  std::unique_ptr<engine::Engine> engine;

  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("progress-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::setLogEcho(false);
    engine = std::make_unique<engine::Engine>();
    reopen();
    game::VariaveisGlobais::RestaurarPadroes();
  }
  void TearDown() override {
    engine.reset();
    store.reset();
    std::filesystem::remove_all(folder);
    engine::setLogEcho(true);
    game::VariaveisGlobais::RestaurarPadroes();
  }
  // Closes and opens the store again, as a restart would.
  void reopen() {
    store.reset();
    store = std::make_unique<engine::SettingsStore>(folder);
    engine->settings = store.get();
  }
};
