// A process saving in a loop is killed at random moments; every reopen must
// find one whole save: all keys of the same generation, never a broken file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"
#include "tests/engine_settings/temp_folder.h"

namespace {

constexpr int kKeys = 64;

std::string key(int i) { return "conq" + std::to_string(i); }

// The child: saves generation after generation and reports each one that
// save() confirmed. Runs until it is killed.
[[noreturn]] void saveForever(const std::filesystem::path& folder, int reportFd) {
  engine::setLogEcho(false);
  engine::SettingsStore store(folder);
  for (int32_t generation = store.getInt(key(0)) + 1;; ++generation) {
    for (int i = 0; i < kKeys; ++i) store.setInt(key(i), generation);
    store.setText("NomePlayer", "gen" + std::to_string(generation));
    if (!store.save()) _exit(3);
    if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
  }
}

// Reads reports until the pipe ends; returns the last generation reported.
int32_t lastReport(int fd, int32_t last) {
  int32_t g = 0;
  while (read(fd, &g, sizeof g) == sizeof g) last = g;
  return last;
}

}  // namespace

TEST(SettingsDurability, EveryReopenAfterAKillHoldsOneWholeSave) {
  testutil::TempFolder dir;
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  int32_t confirmed = 0;
  for (int kill = 0; kill < 30; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      saveForever(dir.path(), fds[1]);
    }
    close(fds[1]);
    int32_t first = 0;
    ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first)) << "the child saved nothing";
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));  // the random moment of the kill
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself: " << status;
    confirmed = lastReport(fds[0], first);
    close(fds[0]);

    engine::LogCapture log;
    engine::SettingsStore store(dir.path());
    const int32_t generation = store.getInt(key(0));
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(store.getInt(key(i)), generation) << key(i);
    EXPECT_EQ(store.getText("NomePlayer"), "gen" + std::to_string(generation));
    // A confirmed save is never lost; the one in flight may or may not have landed.
    EXPECT_GE(generation, confirmed);
    EXPECT_LE(generation, confirmed + 1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("settings.db.damaged")) << entry.path();
  }
}
