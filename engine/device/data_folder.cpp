/*
 * Settles the path by falling through a fixed order of sources, the override first and the home
 * folder last. The environment comes in as a function, so the order does not depend on the real
 * process.
 */
#include "engine/device/data_folder.h"

#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace {
constexpr const char* kGameFolder = "opencity";

// An empty HOME counts as unset, so the user database is asked next. Without an entry there the
// current folder serves, or "." when that cannot be read.
std::filesystem::path homeFolder(const EnvironmentLookup& env) {
  if (std::optional<std::string> home = env("HOME"); home && !home->empty()) return *home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path(".") : here;
}
}  // namespace

std::filesystem::path playerDataFolder(const std::string& overrideDir, const EnvironmentLookup& env) {
  if (!overrideDir.empty()) return overrideDir;
  // Relative values are invalid for XDG_DATA_HOME and are ignored.
  if (std::optional<std::string> xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    // "/data" gives "/data/opencity".
    return std::filesystem::path(*xdg) / kGameFolder;
  }
  return homeFolder(env) / ".local" / "share" / kGameFolder;
}

std::filesystem::path playerDataFolder(const std::string& overrideDir) {
  return playerDataFolder(overrideDir, processEnvironment());
}

}  // namespace engine
