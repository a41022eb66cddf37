// Three game programs in one free-roam room of a real room server, on the
// clock: each sees every character, a walking character's copies follow it,
// the host's parked cars reach every machine, the banners name who came, and
// a player who leaves takes their character along.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "net_test_support.h"
#include "tests/game_program/room_players.h"

namespace fs = std::filesystem;
using namespace roomplayers;

namespace {

struct Sample {
  long long ms = 0;  // the machine's monotonic clock
  float x = 0, y = 0, z = 0;
  int owner = 0;
};

// The "trace" lines of one program for one path, in order.
std::vector<Sample> traced(const std::string& output, const std::string& path) {
  std::vector<Sample> out;
  std::istringstream in(output);
  const std::string marker = " dump " + path + " ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("trace t=", 0) != 0 || line.find(marker) == std::string::npos) continue;
    Sample s;
    const size_t pos = line.find("pos=(");
    const size_t own = line.find(" owner=");
    if (pos == std::string::npos || own == std::string::npos) continue;
    s.ms = std::stoll(line.substr(8));
    if (std::sscanf(line.c_str() + pos, "pos=(%f, %f, %f)", &s.x, &s.y, &s.z) != 3) continue;
    s.owner = std::stoi(line.substr(own + 7));
    out.push_back(s);
  }
  return out;
}

// The "dump" lines of a path (not the traced ones).
std::vector<std::string> dumps(const std::string& output, const std::string& path) {
  std::vector<std::string> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("dump " + path + " ", 0) == 0) out.push_back(line);
  return out;
}

std::set<int> owners(const std::vector<std::string>& lines) {
  std::set<int> out;
  for (const std::string& l : lines)
    if (const size_t at = l.find(" owner="); at != std::string::npos) out.insert(std::stoi(l.substr(at + 7)));
  return out;
}

float distance(const Sample& a, const Sample& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool waitForLog(const nettest::ServerProcess& server, const std::string& text) {
  for (int i = 0; i < 2400 && !server.logContains(text); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return server.logContains(text);
}

}  // namespace

TEST(CityPlayers, SeeEachOtherFollowTheWalkerShareTheCarsAndLoseTheLeaver) {
  nettest::ServerProcess server;
  const fs::path dir = testsupport::freshFolder("city-players");
  const fs::path a = player(dir, "a", "Ana"), b = player(dir, "b", "Bia"), c = player(dir, "c", "Caio");
  const std::string inCity = "wait-scene Level02 90\n";
  // Ana hosts: she waits for both, walks north for two seconds, and stays until Caio has gone.
  std::ofstream(dir / "a.txt") << kToMenu << kCreateRoom << inCity
                               << "trace CanvasPartida/JogadorEntrou/Texto 150\n"
                                  "wait-count tag:Player 3 120\ndump tag:Player\ndump tag:Carro\n"
                                  "trace tag:Player 9\nwait 1\nhold w\nwait 2\nrelease w\nwait 6\n"
                                  "wait-count tag:Player 2 60\nwait 1\ndump tag:Player\nwait 8\nquit\n";
  // Bia watches everyone the whole time Ana walks.
  std::ofstream(dir / "b.txt") << kToMenu << kJoinRoom << inCity
                               << "wait-count tag:Player 3 120\ntrace tag:Player 14\ndump tag:Carro\nwait 14\n"
                                  "wait-count tag:Player 2 60\nwait 1\ndump tag:Player\nquit\n";
  // Caio comes last, looks around and leaves once Ana has walked.
  std::ofstream(dir / "c.txt") << kToMenu << kJoinRoom << inCity
                               << "wait-count tag:Player 3 120\nwait 2\ndump tag:Player\ndump tag:Carro\nwait 12\nquit\n";
  const std::vector<std::string> onTheClock = {"--real-time"};
  // Each machine draws its own spawn point.
  auto runA = std::async(std::launch::async, [&] { return play(a, dir / "a.txt", server.port(), onTheClock, 1); });
  ASSERT_TRUE(waitForLog(server, "loads Level02")) << server.log();
  auto runB = std::async(std::launch::async, [&] { return play(b, dir / "b.txt", server.port(), onTheClock, 2); });
  ASSERT_TRUE(waitForLog(server, "player joined: 'Bia' #2")) << server.log();
  auto runC = std::async(std::launch::async, [&] { return play(c, dir / "c.txt", server.port(), onTheClock, 5); });
  const testsupport::GameRun ana = runA.get(), bia = runB.get(), caio = runC.get();
  // What each printed stays beside the test's folder when something fails (the traces are long).
  for (const auto& [name, run] : {std::pair{"ana", &ana}, {"bia", &bia}, {"caio", &caio}})
    std::ofstream(dir / (std::string(name) + ".log")) << run->output;
  ASSERT_EQ(ana.exitCode, 0) << "see " << dir / "ana.log";
  ASSERT_EQ(bia.exitCode, 0) << "see " << dir / "bia.log";
  ASSERT_EQ(caio.exitCode, 0) << "see " << dir / "caio.log";

  // Everyone saw all three characters, each one's own and the two copies.
  const std::set<int> all = {1, 2, 3};
  EXPECT_EQ(owners(dumps(ana.output, "tag:Player")).size(), 3u) << ana.output;
  EXPECT_EQ(owners(dumps(caio.output, "tag:Player")), all) << caio.output;
  std::set<int> biaSaw;
  for (const Sample& s : traced(bia.output, "tag:Player")) biaSaw.insert(s.owner);
  EXPECT_EQ(biaSaw, all);
  // The host's parked cars are the same on every machine, the last to come included.
  const size_t cars = dumps(ana.output, "tag:Carro").size();
  EXPECT_GE(cars, 3u);
  EXPECT_EQ(dumps(bia.output, "tag:Carro").size(), cars) << bia.output;
  EXPECT_EQ(dumps(caio.output, "tag:Carro").size(), cars) << caio.output;
  // Room objects (0), and the host's special cars.
  for (int owner : owners(dumps(caio.output, "tag:Carro"))) EXPECT_TRUE(owner == 0 || owner == 1) << owner;
  // The banner named who came and who went.
  bool biaCame = false, caioCame = false, caioWent = false;
  std::istringstream in(ana.output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("trace t=", 0) != 0 || line.find("JogadorEntrou/Texto") == std::string::npos) continue;
    biaCame |= line.find("<b>Bia</b><color=yellow> entrou na sala.") != std::string::npos;
    caioCame |= line.find("<b>Caio</b><color=yellow> entrou na sala.") != std::string::npos;
    caioWent |= line.find("<b>Caio</b><color=yellow> saiu da partida.") != std::string::npos;
  }
  EXPECT_TRUE(biaCame && caioCame && caioWent) << ana.output;
  // Caio's character went with him, on both machines that stayed.
  const std::set<int> stayed = {1, 2};
  const auto anaLast = dumps(ana.output, "tag:Player");
  ASSERT_GE(anaLast.size(), 5u);  // three, then two
  EXPECT_EQ(owners({anaLast.end() - 2, anaLast.end()}), stayed) << ana.output;
  const auto biaLast = dumps(bia.output, "tag:Player");
  ASSERT_GE(biaLast.size(), 2u);
  EXPECT_EQ(owners({biaLast.end() - 2, biaLast.end()}), stayed) << bia.output;

  // Ana walked: her copy on Bia's machine passes each point she passed within 200 ms, and ends where she stopped.
  std::vector<Sample> own, copy;
  for (const Sample& s : traced(ana.output, "tag:Player"))
    if (s.owner == 1) own.push_back(s);
  for (const Sample& s : traced(bia.output, "tag:Player"))
    if (s.owner == 1) copy.push_back(s);
  ASSERT_GT(own.size(), 60u) << ana.output;
  ASSERT_GT(copy.size(), 60u) << bia.output;
  const Sample start = own.front(), stop = own.back();
  EXPECT_GT(distance(start, stop), 3.0f) << "she walked";
  std::vector<long long> lags;  // for each point of the walk, when the copy came within 5 cm of it
  for (const Sample& a : own) {
    if (distance(a, start) < 0.5f || distance(a, stop) < 0.5f) continue;  // steady walking only
    for (const Sample& b : copy)
      if (b.ms >= a.ms - 100 && distance(a, b) < 0.05f) {
        lags.push_back(b.ms - a.ms);
        break;
      }
  }
  ASSERT_GT(lags.size(), 30u) << "the copy did not pass along her path";
  std::sort(lags.begin(), lags.end());
  const long long median = lags[lags.size() / 2], worst = lags.back();
  std::printf("the copy follows %lld ms behind (median), %lld ms at most, over %zu points\n", median, worst, lags.size());
  EXPECT_LE(median, 200);
  EXPECT_LE(lags[lags.size() * 9 / 10], 200) << "nine in ten points within 200 ms";
  EXPECT_LT(distance(copy.back(), stop), 0.05f) << "the copy ends where she stopped";
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
