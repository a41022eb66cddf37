#pragma once
// Runs the real game program (GAME_BINARY, set by the test's CMake) and
// collects what it printed, for tests that drive the game end to end.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct GameRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
  bool has(const std::string& s) const { return output.find(s) != std::string::npos; }
  // The "scene: NAME" lines, in order.
  std::vector<std::string> scenes() const {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("scene: ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }
};

// Single-quotes a word for the shell, quotes inside included.
inline std::string shellWord(const std::string& w) {
  std::string out = "'";
  for (char c : w) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline GameRun runGame(const std::vector<std::string>& args) {
  std::string cmd = shellWord(GAME_BINARY);
  for (const auto& a : args) cmd += " " + shellWord(a);
  cmd += " 2>&1";
  GameRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A new empty folder under the system's temporary folder.
inline std::filesystem::path freshFolder(const std::string& prefix) {
  const auto dir = std::filesystem::temp_directory_path() /
                   (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testsupport
