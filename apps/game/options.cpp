/*
 * Turns the argument words into an Options value, checks HOST:PORT text and builds the help text.
 * parseOptions walks the words once, left to right, and returns at the first bad one with a line
 * in error, so a caller must look at error before it uses options. Numbers, the language and the
 * server address are checked on the way; file names and scene names pass through as plain text.
 */
#include "apps/game/options.h"

#include <charconv>

#include "engine/automation/script.h"
#include "engine/device/language.h"

namespace app {

namespace {
template <class T>
bool number(const std::string& s, T& out) {
  // from_chars skips no leading spaces, and the pointer check refuses trailing text: "12x" fails
  // even though 12 has already been stored in out. Empty text and values too large for T fail
  // through ec.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following word and moves i past it, so the loop does not read it again as an
    // option. The word is taken whatever it looks like: "--scene --help" asks for a scene named
    // "--help".
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // Only the first word can switch to the settings command; further on, "settings" is an unknown
    // option or, after a first "settings", an ordinary argument.
    if (a == "settings" && i == 0) {
      o.settingsCommand = true;
      continue;
    }
    // Tested ahead of the settings branch, so --data-dir works anywhere among the settings words
    // and does not end up in settingsArgs.
    if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (o.settingsCommand) {
      o.settingsArgs.push_back(a);
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--real-time") {
      o.realTime = true;
    } else if (a == "--script") {
      if (!value(o.script)) return r;
    } else if (a == "--lang") {
      if (!value(v)) return r;
      o.language = engine::parseLanguageCode(v);
      if (!o.language) { r.error = "--lang takes pt, es or en (not \"" + v + "\")"; return r; }
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!number(v, o.seed)) { r.error = "--seed takes a whole number (not \"" + v + "\")"; return r; }
      // Kept apart from the value so that "--seed 0" differs from no seed at all, for which the
      // game draws a random one.
      o.seedGiven = true;
    } else if (a == "--max-seconds") {
      if (!value(v)) return r;
      if (!number(v, o.maxSeconds) || o.maxSeconds < 0) { r.error = "--max-seconds takes a number of seconds (not \"" + v + "\")"; return r; }
    } else if (a == "--scene") {
      if (!value(o.scene)) return r;
    } else if (a == "--server") {
      if (!value(o.server)) return r;
      std::string host;
      uint16_t port = 0;
      // Checks the form only: the split host and port are dropped, and o.server keeps the text for
      // the game to split again.
      if (!parseServerAddress(o.server, host, port)) { r.error = "--server takes HOST:PORT (not \"" + o.server + "\")"; return r; }
    } else if (a == "--frame-times") {
      if (!value(o.frameTimes)) return r;
    } else if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      r.error = "unknown option \"" + a + "\" (see game --help)";
      return r;
    }
  }
  return r;
}

bool parseServerAddress(const std::string& text, std::string& host, uint16_t& port) {
  // The last colon separates the port, so a host may hold colons itself: "a:b:7000" gives host
  // "a:b". A colon in first place means an empty host and is refused.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  // Read into a wider type so the range can be tested before narrowing; as a uint16_t, 70000 would
  // wrap to 4464. A false return here leaves port as it was, but host has already been
  // overwritten.
  unsigned value = 0;
  const std::string p = text.substr(colon + 1);
  if (!number(p, value) || value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

std::string helpText() {
  std::string verbs;
  for (const auto& v : engine::scriptVerbs()) verbs += (verbs.empty() ? "" : ", ") + v;
  return "usage: game [options]\n"
         "       game settings list | get KEY | set KEY KIND VALUE | delete KEY [--data-dir DIR]\n"
         "\n"
         "options:\n"
         "  --headless          run without a window (and without sound)\n"
         "  --fullscreen        start in full screen (F11 switches at any time)\n"
         "  --real-time         headless: 60 frames a second of the clock, not as fast as possible\n"
         "  --script FILE       drive the game from a script of input\n"
         "  --lang pt|es|en     the language of the texts (default: the system's)\n"
         "  --data-dir DIR      where progress and settings are kept (default: $XDG_DATA_HOME/opencity)\n"
         "  --seed N            fix the random source\n"
         "  --max-seconds S     quit after S seconds of game time\n"
         "  --scene NAME        start at the named scene\n"
         "  --server HOST:PORT  play on a dedicated room server (default: the \"servidor\" setting,\n"
         "                      else a room server inside the game, on this machine)\n"
         "  --frame-times FILE  write a line per frame to FILE: game time (s), scene, the frame's\n"
         "                      CPU time on the main thread and its wall time (ms)\n"
         "  --list-scenes       print the scenes with their build indices and quit\n"
         "  --help              this text\n"
         "\n"
         "script verbs: " + verbs + "\n"
         "  wait SECONDS | frames N | wait-scene NAME [TIMEOUT] | click PATH (or text:LABEL)\n"
         "  press NAME | hold NAME | release NAME | axis NAME VALUE | type PATH TEXT\n"
         "  dump PATH (or tag:TAG, name:NAME) | trace PATH SECONDS | wait-count PATH N [TIMEOUT]\n"
         "  teleport PATH X Y Z [YAW] | teleport PATH to OTHER [DX DY DZ] | screenshot FILE | quit\n";
}

}  // namespace app
