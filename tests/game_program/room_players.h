#pragma once
// Players of the real game program meeting on a real room server: each with
// its own progress folder (terms accepted, a nickname) and a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_process.h"

namespace roomplayers {

namespace fs = std::filesystem;

// A player's progress folder under `dir`: past the start-up screens, with a nickname.
inline fs::path player(const fs::path& dir, const std::string& name, const std::string& nick) {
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

// Runs the game headless from the login screen on the room server at `port`.
inline testsupport::GameRun play(const fs::path& data, const fs::path& script, uint16_t port,
                                 const std::vector<std::string>& more = {}, int seed = 3) {
  std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--seed", std::to_string(seed), "--scene", "Login",
                                   "--server", "127.0.0.1:" + std::to_string(port), "--max-seconds", "600",
                                   "--script", script.string()};
  args.insert(args.end(), more.begin(), more.end());
  return testsupport::runGame(args);
}

// From the login screen to the main menu (a tap on a character).
inline const std::string kToMenu = "wait-scene Login 30\nclick Modelos/Modelo1\nwait-scene MainMenu 60\nwait 2\n";
// From the main menu: a new free-roam room, or the first room of the list.
inline const std::string kCreateRoom = "click name:BotaoCriarSala\nframes 2\nclick name:BotaoCriar\n";
inline const std::string kJoinRoom = "click name:BotaoOnline\nwait 3\nclick name:Sala\n";

inline size_t count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<size_t>(std::count(v.begin(), v.end(), s));
}

}  // namespace roomplayers
