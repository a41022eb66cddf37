/*
 * Runs one command on the player's settings store and turns its outcome into an exit code. Both
 * runSettingsCli overloads end in Cli::run, which matches a verb together with its exact word
 * count, so a missing or extra word leads to the usage line. Each command opens a store for
 * itself, and set and delete return 0 only once the save has succeeded.
 */
#include "apps/game/settings_cli.h"

#include <iostream>
#include <optional>
#include <span>

#include "engine/device/data_folder.h"
#include "engine/settings/settings_store.h"

namespace {

constexpr const char* kUsage = "use: settings list | get KEY | set KEY KIND VALUE | delete KEY";

std::string oneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// Holds references to the streams, so both must outlive it.
struct Cli {
  std::ostream& out;
  std::ostream& err;
  std::string dataDir;

  int fail(int code, const std::string& line) {
    err << "settings: " << line << '\n';
    return code;
  }
  int usage() { return fail(2, kUsage); }
  engine::SettingsStore open() const { return engine::SettingsStore(engine::playerDataFolder(dataDir)); }
  int saved(engine::SettingsStore& store) {
    return store.save() ? 0 : fail(1, "could not save to " + store.file().string());
  }

  int run(std::span<const std::string> a) {
    if (a.empty()) return usage();
    const std::string& verb = a[0];
    if (verb == "list" && a.size() == 1) {
      for (const engine::Setting& s : open().list()) {
        out << oneLine(s.key) << '\t' << engine::kindName(s.kind()) << '\t'
            << oneLine(engine::formatSettingValue(s.value)) << '\n';
      }
      return 0;
    }
    if (verb == "get" && a.size() == 2) {
      const std::optional<engine::SettingValue> value = open().get(a[1]);
      if (!value) return fail(1, "no key \"" + a[1] + "\"");
      // Unlike list, the value is not passed through oneLine, since there is no line format to
      // protect here.
      out << engine::formatSettingValue(*value) << '\n';
      return 0;
    }
    if (verb == "set" && a.size() == 4) {
      // Kind and value are both checked before the store is opened, so a malformed set changes
      // nothing.
      const std::optional<engine::SettingKind> kind = engine::parseKind(a[2]);
      if (!kind) return fail(2, "unknown kind \"" + a[2] + "\" (use int, float or text)");
      std::optional<engine::SettingValue> value = engine::parseSettingValue(*kind, a[3]);
      if (!value) return fail(2, "\"" + a[3] + "\" is not a valid " + a[2]);
      engine::SettingsStore store = open();
      store.set(a[1], std::move(*value));
      return saved(store);
    }
    if (verb == "delete" && a.size() == 2) {
      engine::SettingsStore store = open();
      // A missing key returns before the save, so nothing is written.
      if (!store.remove(a[1])) return fail(1, "no key \"" + a[1] + "\"");
      return saved(store);
    }
    return usage();
  }
};

}  // namespace

int runSettingsCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                   std::ostream& err) {
  std::span<const std::string> a(args);
  if (!a.empty() && a[0] == "settings") a = a.subspan(1);
  return Cli{out, err, dataDir}.run(a);
}

int runSettingsCli(const std::vector<std::string>& args, const std::string& dataDir) {
  return runSettingsCli(args, dataDir, std::cout, std::cerr);
}
