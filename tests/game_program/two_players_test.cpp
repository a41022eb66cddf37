// Two game programs on one machine meet in one room of a real room server:
// one creates a free-roam room from the main menu, the other joins it from the
// room list, and both load the city, each exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "net_test_support.h"
#include "tests/support/game_process.h"

namespace fs = std::filesystem;

namespace {

fs::path player(const fs::path& dir, const std::string& name, const std::string& nick) {
  const fs::path data = dir / name;
  for (const std::vector<std::string>& kv : std::vector<std::vector<std::string>>{
           {"TelaNota", "text", "s"}, {"AceitoTermos", "text", "s"}, {"NomePlayer", "text", nick}}) {
    std::vector<std::string> args = {"settings", "set"};
    args.insert(args.end(), kv.begin(), kv.end());
    args.insert(args.end(), {"--data-dir", data.string()});
    EXPECT_EQ(testsupport::runGame(args).exitCode, 0);
  }
  return data;
}

testsupport::GameRun play(const fs::path& data, const fs::path& script, uint16_t port) {
  return testsupport::runGame({"--headless", "--data-dir", data.string(), "--seed", "3", "--scene", "Login",
                               "--server", "127.0.0.1:" + std::to_string(port), "--max-seconds", "600", "--script",
                               script.string()});
}

size_t count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<size_t>(std::count(v.begin(), v.end(), s));
}

}  // namespace

TEST(TwoPlayers, MeetInOneRoomAndBothLoadTheCityOnce) {
  nettest::ServerProcess server;
  const fs::path dir = testsupport::freshFolder("two-players");
  const fs::path a = player(dir, "a", "Ana"), b = player(dir, "b", "Bia");
  // The login scene loads each player's progress; a tap on a character goes on to the menu.
  const std::string toMenu = "wait-scene Login 30\nclick Modelos/Modelo1\nwait-scene MainMenu 60\nwait 2\n";
  std::ofstream(dir / "a.txt") << toMenu
                               << "click name:BotaoCriarSala\nframes 2\nclick name:BotaoCriar\n"
                                  "wait-scene Level02 60\nwait 120\nquit\n";
  std::ofstream(dir / "b.txt") << toMenu
                               << "click name:BotaoOnline\nwait 3\nclick name:Sala\n"
                                  "wait-scene Level02 60\nwait 1\nquit\n";
  auto first = std::async(std::launch::async, [&] { return play(a, dir / "a.txt", server.port()); });
  // B comes once A's room is up (A then stays in the city a while: 120 s of game time).
  for (int i = 0; i < 1200 && !server.logContains("loads Level02"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(server.logContains("loads Level02")) << server.log();
  const testsupport::GameRun joiner = play(b, dir / "b.txt", server.port());
  const testsupport::GameRun creator = first.get();
  EXPECT_EQ(creator.exitCode, 0) << creator.output;
  EXPECT_EQ(joiner.exitCode, 0) << joiner.output;
  EXPECT_EQ(count(creator.scenes(), "Level02"), 1u) << creator.output;
  EXPECT_EQ(count(joiner.scenes(), "Level02"), 1u) << joiner.output;
  EXPECT_TRUE(server.logContains("player joined: 'Bia' #2")) << server.log();
  fs::remove_all(dir);
}
