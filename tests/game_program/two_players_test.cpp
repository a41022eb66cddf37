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
#include "tests/game_program/room_players.h"

namespace fs = std::filesystem;
using namespace roomplayers;

TEST(TwoPlayers, MeetInOneRoomAndBothLoadTheCityOnce) {
  nettest::ServerProcess server;
  const fs::path dir = testsupport::freshFolder("two-players");
  const fs::path a = player(dir, "a", "Ana"), b = player(dir, "b", "Bia");
  // The login scene loads each player's progress; a tap on a character goes on to the menu.
  std::ofstream(dir / "a.txt") << kToMenu << kCreateRoom << "wait-scene Level02 60\nwait 120\nquit\n";
  std::ofstream(dir / "b.txt") << kToMenu << kJoinRoom << "wait-scene Level02 60\nwait 1\nquit\n";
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
