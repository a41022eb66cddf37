#pragma once
// `game settings ...`: reads and writes the settings store from the command line.
//
//   settings list                  one "key<TAB>kind<TAB>value" line per key, sorted by key
//   settings get KEY               the value of KEY
//   settings set KEY KIND VALUE    KIND is int, float or text; saved at once
//   settings delete KEY            removes KEY, saved at once
//
// In `list` output a tab, line break, carriage return or backslash inside a key
// or value is written as \t, \n, \r or \\ so that each key stays on one line.
#include <iosfwd>
#include <string>
#include <vector>

// `args` are the words after "settings" (a leading "settings" is skipped too).
// `dataDir` is the --data-dir folder, or empty for the player's data folder.
// Returns 0 on success; an error prints one line to standard error and
// returns 1 (a missing key, a failed save) or 2 (a malformed command).
int runSettingsCli(const std::vector<std::string>& args, const std::string& dataDir);
int runSettingsCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                   std::ostream& err);
