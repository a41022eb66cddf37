#pragma once
// The player's data folder, where the game keeps what it saves.
#include <filesystem>
#include <string>

#include "engine/device/environment.h"

namespace engine {

// `overrideDir` (the game's --data-dir) when not empty; otherwise
// $XDG_DATA_HOME/opencity when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/opencity (the home folder from the user database when
// HOME is unset). The folder is not created here.
std::filesystem::path playerDataFolder(const std::string& overrideDir, const EnvironmentLookup& env);
std::filesystem::path playerDataFolder(const std::string& overrideDir = {});

}  // namespace engine
