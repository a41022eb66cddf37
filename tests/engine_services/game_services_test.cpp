// The local game services: sign-in outcomes, scores and achievements kept in
// the settings store, and the views that show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/game_services.h"
#include "engine/settings/settings_store.h"

using namespace engine;

namespace {
// A fixture with its own settings folder, so tests do not see each other's records. The services
// refer to the engine and the engine points to the store, so TearDown releases them in that order
// and deletes the folder last.
struct Services : ::testing::Test {
  std::filesystem::path folder;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GameServices> services;
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("services-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
    setLogEcho(false);
    engine = std::make_unique<Engine>();
    restart();
  }
  void TearDown() override {
    engine->removeSystem(services.get());
    services.reset();
    engine.reset();
    store.reset();
    std::filesystem::remove_all(folder);
    setLogEcho(true);
  }
  // A new process: the store reopened, the services signed out.
  void restart() {
    if (services) engine->removeSystem(services.get());
    // The old store is closed before another opens the same folder, so what the new one knows has
    // to come from disk.
    store.reset();
    store = std::make_unique<SettingsStore>(folder);
    // The engine still points to the closed store until this line, so it comes before the new
    // services are built.
    engine->settings = store.get();
    services = std::make_unique<GameServices>(*engine);
    engine->addSystem(services.get());
  }
  // Signs in and returns the outcome the callback heard (nothing before a frame).
  std::optional<SignInStatus> signIn() {
    std::optional<SignInStatus> heard;
    // The callback writes to a local variable, so the frame below has to deliver it before this
    // function returns.
    services->authenticate([&](SignInStatus s) { heard = s; });
    EXPECT_FALSE(heard) << "the outcome came inside the call";
    engine->frame(1.0f / 60);
    return heard;
  }
};
}  // namespace

TEST_F(Services, SignInOutcomeFollowsTheSettingOrTheTestSwitch) {
  struct Case { const char* setting; std::optional<SignInStatus> sw; SignInStatus expected; };
  const Case cases[] = {
      {nullptr, std::nullopt, SignInStatus::Success},
      {"fail", std::nullopt, SignInStatus::Failure},
      {"ok", std::nullopt, SignInStatus::Success},
      {"fail", SignInStatus::Success, SignInStatus::Success},
      {nullptr, SignInStatus::Failure, SignInStatus::Failure},
  };
  // The cases share one services object, so a failure after a success also shows that a failed
  // sign-in ends the earlier one.
  for (const Case& c : cases) {
    if (c.setting) store->setText("services.signIn", c.setting);
    else store->remove("services.signIn");
    services->signInOutcome = c.sw;
    EXPECT_EQ(signIn(), c.expected) << (c.setting ? c.setting : "(none)");
    EXPECT_EQ(services->authenticated(), c.expected == SignInStatus::Success);
  }
}

// Signing in guards writing, not reading: the first bestScore is empty because nothing was
// recorded, and after signOut the 300 can still be read.
TEST_F(Services, ScoresAndAchievementsAreRecordedOnlyWhileSignedIn) {
  LogCapture log;
  EXPECT_FALSE(services->reportScore("board", 10));
  EXPECT_FALSE(services->unlockAchievement("first"));
  EXPECT_FALSE(services->bestScore("board"));
  EXPECT_TRUE(log.contains("not signed in"));
  ASSERT_EQ(signIn(), SignInStatus::Success);
  EXPECT_FALSE(services->reportScore("", 10));  // no leaderboard id
  EXPECT_TRUE(services->reportScore("board", 300));
  EXPECT_TRUE(services->reportScore("board", 120));  // lower: accepted, best kept
  // 2^40 is about 1.1 trillion; it is accepted but stored as 2147483647, the largest 32-bit value.
  EXPECT_TRUE(services->reportScore("other", int64_t{1} << 40));  // beyond 32 bits: kept at the limit
  EXPECT_TRUE(services->unlockAchievement("first"));
  // Unlocking again succeeds as well, so callers need not check first.
  EXPECT_TRUE(services->unlockAchievement("first"));
  EXPECT_EQ(services->bestScore("board"), 300);
  EXPECT_EQ(services->bestScore("other"), INT32_MAX);
  services->signOut();
  EXPECT_FALSE(services->reportScore("board", 999));
  EXPECT_EQ(services->bestScore("board"), 300);

  restart();  // kept on the device
  EXPECT_FALSE(services->authenticated());
  EXPECT_EQ(services->bestScore("board"), 300);
  EXPECT_TRUE(services->achieved("first"));
  EXPECT_FALSE(services->achieved("second"));
}

// The views open without signing in and take the language set at the moment they are shown, which
// is why the leaderboard is shown again after the switch to English.
TEST_F(Services, ViewsShowWhatThisDeviceRecordedInThePlayersLanguage) {
  engine->language = Language::Portuguese;
  services->showLeaderboard();
  ASSERT_TRUE(services->openView());
  EXPECT_EQ(services->openView()->title, "PLACAR (salvo neste aparelho)");
  EXPECT_EQ(services->openView()->lines, std::vector<std::string>{"Nenhuma pontuação registrada."});
  ASSERT_EQ(signIn(), SignInStatus::Success);
  services->reportScore("b", 5);
  services->reportScore("a", 7);
  services->unlockAchievement("pilot");
  engine->language = Language::English;
  services->showLeaderboard();
  EXPECT_EQ(services->openView()->title, "LEADERBOARD (kept on this device)");
  // The list does not follow the order of reporting: b was reported first but a is listed first.
  EXPECT_EQ(services->openView()->lines, (std::vector<std::string>{"a: 7", "b: 5"}));
  services->showAchievements();
  EXPECT_EQ(services->openView()->lines, std::vector<std::string>{"pilot"});
  // Two leaderboards and one achievements view; each counts when shown, even if it replaces one
  // still open.
  EXPECT_EQ(services->viewsShown(), 3);
  services->closeView();
  EXPECT_FALSE(services->openView());
}

TEST_F(Services, WithoutAStoreTheRecordsLastAsLongAsTheProcess) {
  // With no store there is no sign-in setting to read, which counts as success, and scores can
  // still be read back during the run.
  engine->settings = nullptr;
  ASSERT_EQ(signIn(), SignInStatus::Success);
  EXPECT_TRUE(services->reportScore("board", 42));
  EXPECT_EQ(services->bestScore("board"), 42);
}
