#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace app {

struct Options {
  bool headless = false;
  bool fullscreen = false;
  bool realTime = false;  // headless frames keep to the clock (60 a second) instead of running flat out
  std::string script;
  std::optional<engine::Language> language;
  std::string dataDir;
  uint64_t seed = 0;
  bool seedGiven = false;
  double maxSeconds = 0;  // 0: no limit
  std::string scene;
  std::string server;  // HOST:PORT of a dedicated room server; empty: the setting, else an embedded one
  std::string frameTimes;  // a file that gets a line per frame: its game time, scene, CPU and wall time
  bool listScenes = false;
  bool help = false;
  std::vector<std::string> settingsArgs;  // "game settings ..." when not empty
  bool settingsCommand = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // one line for the player when the command line is wrong
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
// Splits HOST:PORT; false when it is not one.
bool parseServerAddress(const std::string& text, std::string& host, uint16_t& port);
std::string helpText();

}  // namespace app
