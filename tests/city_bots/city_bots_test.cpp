// The load tool's bots on a real game program: a game creates a free-roam
// room on a real room server, three bots join it, and the game shows each
// bot's character walking (its copy follows the observed state it is sent),
// while every bot hears the others' characters and the game's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "net_test_support.h"
#include "tests/game_program/room_players.h"

namespace fs = std::filesystem;
using namespace roomplayers;

namespace {

struct Seen {
  float x = 0, y = 0, z = 0;
  int owner = 0;
};

// One "dump tag:Player" line: the character's view, position and owner.
bool parse(const std::string& line, int& view, Seen& s) {
  const size_t pos = line.find("pos=("), own = line.find(" owner="), id = line.find(" view=");
  if (line.rfind("dump tag:Player ", 0) != 0 || pos == std::string::npos || own == std::string::npos ||
      id == std::string::npos)
    return false;
  if (std::sscanf(line.c_str() + pos, "pos=(%f, %f, %f)", &s.x, &s.y, &s.z) != 3) return false;
  s.owner = std::stoi(line.substr(own + 7));
  view = std::stoi(line.substr(id + 6));
  return true;
}

// city_bots as a child process, its output in a file; stopped by SIGINT.
struct Bots {
  pid_t pid = -1;
  fs::path log;
  Bots(const fs::path& dir, uint16_t port, int count) : log(dir / "bots.log") {
    pid = fork();
    if (pid == 0) {
      if (!std::freopen(log.c_str(), "w", stdout)) _exit(126);
      dup2(fileno(stdout), fileno(stderr));
      const std::string server = "127.0.0.1:" + std::to_string(port), n = std::to_string(count);
      execl(CITY_BOTS_PATH, CITY_BOTS_PATH, "--server", server.c_str(), "--bots", n.c_str(), "--seconds", "0",
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // Stops the bots; their exit code.
  int stop() {
    if (pid <= 0) return -1;
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~Bots() { stop(); }
  std::string output() const {
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST(CityBots, JoinTheGamesRoomAndTheirCharactersWalkThere) {
  nettest::ServerProcess server;
  const fs::path dir = testsupport::freshFolder("city-bots");
  const fs::path data = player(dir, "a", "Ana");
  // Two looks at every character a second apart, after all three bots have come.
  std::ofstream(dir / "a.txt") << kToMenu << kCreateRoom
                               << "wait-scene Level02 60\nwait-count tag:Player 4 120\nwait 2\n"
                                  "dump tag:Player\nwait 1\ndump name:CanvasPartida\ndump tag:Player\nquit\n";
  auto game = std::async(std::launch::async, [&] { return play(data, dir / "a.txt", server.port(), {"--real-time"}); });
  for (int i = 0; i < 1200 && !server.logContains("loads Level02"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(server.logContains("loads Level02")) << server.log();
  Bots bots(dir, server.port(), 3);
  const testsupport::GameRun run = game.get();
  ASSERT_EQ(run.exitCode, 0) << run.output << "\n" << bots.output();

  // The look before the separating dump of the HUD, and the one after it.
  std::map<int, Seen> before, after;
  std::map<int, Seen>* into = &before;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("dump name:CanvasPartida ", 0) == 0) into = &after;
    int view = 0;
    Seen s;
    if (parse(line, view, s)) (*into)[view] = s;
  }
  constexpr int kGame = 1;  // the game created the room: it is player 1
  int walking = 0;
  for (const auto& [view, s] : before) {
    if (s.owner == kGame) continue;
    ASSERT_TRUE(after.count(view)) << "view " << view << " went away\n" << run.output;
    const Seen& t = after.at(view);
    EXPECT_GT(std::hypot(t.x - s.x, t.z - s.z), 1.0f) << "view " << view << " stood still\n" << run.output;
    EXPECT_NEAR(t.y, s.y, 0.5f) << "view " << view << " left the ground\n" << run.output;
    ++walking;
  }
  EXPECT_EQ(walking, 3) << run.output;

  EXPECT_EQ(bots.stop(), 0) << bots.output();
  const std::string report = bots.output();
  EXPECT_NE(report.find("3 bots in room \"[FREE MODE]"), std::string::npos) << report;
  // Each bot hears the two other bots and the game's own character.
  EXPECT_NE(report.find("each heard the observed state of at least 3 other characters"), std::string::npos) << report;
  fs::remove_all(dir);
}
