/*
 * Parses a line-based script into commands and plays them against a running engine through its
 * input, UI and entities. parseScript checks verbs, argument counts and numbers up front, so run
 * converts arguments without checking them again. pollInput runs commands in order until run
 * returns false, which means the command has to wait; the same command is then called again at the
 * next poll, and waiting_ tells its first call from later ones. A failure is kept in error_,
 * logged, and quits the engine.
 */
#include "engine/automation/script.h"

#include <cctype>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Both argument limits are inclusive.
struct VerbInfo {
  const char* name;
  size_t minArgs, maxArgs;
};
// parseScript and scriptVerbs both read this table. A verb added here also needs a branch in
// ScriptRunner::run, or it parses and then fails when its turn comes.
const VerbInfo kVerbs[] = {
    {"wait", 1, 1},  {"frames", 1, 1},  {"wait-scene", 1, 2}, {"click", 1, 1}, {"press", 1, 1},
    {"hold", 1, 1},  {"release", 1, 1}, {"axis", 2, 2},       {"type", 2, 2},  {"dump", 1, 1},
    {"trace", 2, 2}, {"wait-count", 2, 3}, {"screenshot", 1, 1}, {"quit", 0, 0},
    {"teleport", 3, 6},
};

const VerbInfo* verbInfo(const std::string& v) {
  for (const auto& i : kVerbs)
    if (v == i.name) return &i;
  return nullptr;
}

// Succeeds only if the whole string is a number: "3s" stops before the end and is refused, as is a
// leading plus sign, which from_chars does not take. The self-comparison rejects NaN.
bool parseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && out == out;
}

// Also removes the carriage return that getline leaves on lines with Windows endings.
std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string fmt(Vec3 v) {
  // Values too long for the buffer are cut off by snprintf, not written past its end.
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
  return buf;
}

// Buttons are named in capitals ("Jump", "Fire1") or begin with "btn"; keys are lower case.
bool isButtonName(const std::string& n) {
  // rfind from position 0 tests the prefix alone.
  return n.rfind("btn", 0) == 0 || (!n.empty() && std::isupper(static_cast<unsigned char>(n[0])));
}

// Pressing and releasing share this choice, so both reach the same control for a given name.
void setControl(Input& in, const std::string& name, bool down) {
  if (isButtonName(name)) in.setButton(name, down);
  else in.setKey(name, down);
}

}  // namespace

const std::vector<std::string>& scriptVerbs() {
  // Built from the table on the first call and shared afterwards, so the returned reference stays
  // valid.
  static const std::vector<std::string> v = [] {
    std::vector<std::string> out;
    for (const auto& i : kVerbs) out.emplace_back(i.name);
    return out;
  }();
  return v;
}

// Makes one command per line and stops at the first error. Commands read before it stay in the
// result, so callers must look at `error` before they use them.
ScriptParse parseScript(const std::string& text) {
  ScriptParse out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so that messages give the line number an editor shows.
    ++lineNo;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ScriptCommand c;
    c.line = lineNo;
    words >> c.verb;
    const VerbInfo* info = verbInfo(c.verb);
    if (!info) {
      out.error = "script line " + std::to_string(lineNo) + ": unknown verb \"" + c.verb + "\"";
      return out;
    }
    if (c.verb == "type") {
      std::string path;
      words >> path;
      std::string rest;
      std::getline(words, rest);
      // Only the one separating space goes; further leading spaces belong to the text. Trailing
      // ones were already trimmed with the line.
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (!path.empty()) c.args = {path, rest};
      if (c.args.empty() || rest.empty()) {
        out.error = "script line " + std::to_string(lineNo) + ": type needs a path and a text";
        return out;
      }
    } else if (c.verb == "click" || c.verb == "dump" || c.verb == "press" || c.verb == "hold" || c.verb == "release") {
      // The rest of the line: labels, names and keys ("left shift") may hold spaces.
      std::string rest;
      std::getline(words, rest);
      rest = trim(rest);
      // An empty rest adds no argument, so the count check below reports it.
      if (!rest.empty()) c.args.push_back(rest);
    } else {
      for (std::string w; words >> w;) c.args.push_back(w);
    }
    if (c.args.size() < info->minArgs || c.args.size() > info->maxArgs) {
      out.error = "script line " + std::to_string(lineNo) + ": " + c.verb + " takes " + std::to_string(info->minArgs) +
                  (info->maxArgs != info->minArgs ? " to " + std::to_string(info->maxArgs) : "") + " argument(s)";
      return out;
    }
    double num = 0;
    // wait-scene has a number to check only when a timeout is given; without one, run uses 30
    // seconds.
    const bool numeric1 = c.verb == "wait" || c.verb == "frames" || c.verb == "trace" ||
                          (c.verb == "wait-scene" && c.args.size() == 2);
    // The number comes last for wait-scene and trace and is the sole argument of wait and frames.
    const std::string numArg =
        !numeric1 ? std::string() : (c.verb == "wait-scene" || c.verb == "trace" ? c.args.back() : c.args[0]);
    if (numeric1 && (!parseNumber(numArg, num) || num < 0)) {
      out.error = "script line " + std::to_string(lineNo) + ": \"" + numArg + "\" is not a number of " +
                  (c.verb == "frames" ? "frames" : "seconds");
      return out;
    }
    if (c.verb == "wait-count") {
      double n = 0, t = 0;
      // The round trip through long rejects fractions: 2.5 turns into 2 and no longer matches.
      if (!parseNumber(c.args[1], n) || n < 0 || n != static_cast<double>(static_cast<long>(n))) {
        out.error = "script line " + std::to_string(lineNo) + ": \"" + c.args[1] + "\" is not a count";
        return out;
      }
      if (c.args.size() == 3 && (!parseNumber(c.args[2], t) || t < 0)) {
        out.error = "script line " + std::to_string(lineNo) + ": \"" + c.args[2] + "\" is not a number of seconds";
        return out;
      }
    }
    if (c.verb == "teleport") {
      // teleport PATH X Y Z [YAW] | teleport PATH to OTHER [DX DY DZ]
      const bool relative = c.args[1] == "to";
      // Where the numbers start: after PATH to OTHER, or right after PATH.
      const size_t first = relative ? 3 : 1;
      // The table lets 3 to 6 arguments through, but each form takes only two of those counts.
      // Five with "to" would be an offset that lacks a component.
      const bool fits = relative ? (c.args.size() == 3 || c.args.size() == 6) : (c.args.size() == 4 || c.args.size() == 5);
      if (!fits) {
        out.error = "script line " + std::to_string(lineNo) + ": teleport takes PATH X Y Z [YAW] or PATH to OTHER [DX DY DZ]";
        return out;
      }
      for (size_t i = first; i < c.args.size(); ++i)
        if (!parseNumber(c.args[i], num)) {
          out.error = "script line " + std::to_string(lineNo) + ": \"" + c.args[i] + "\" is not a number";
          return out;
        }
    }
    if (c.verb == "axis" && !parseNumber(c.args[1], num)) {
      out.error = "script line " + std::to_string(lineNo) + ": \"" + c.args[1] + "\" is not an axis value";
      return out;
    }
    out.commands.push_back(std::move(c));
  }
  return out;
}

void ScriptRunner::emit(const std::string& line) {
  if (output) output(line);
  else log(line);
}

// Records the reason with the script line and asks the engine to quit. Callers then return true,
// so that the failed command is not waited on.
void ScriptRunner::fail(Engine& engine, const ScriptCommand& c, const std::string& why) {
  error_ = "script line " + std::to_string(c.line) + ": " + why;
  log(error_);
  engine.quit();
}

// Finds what a path names: by tag, by name, by the label of a button or toggle, or else as a scene
// path. Without forDump the result holds at most one entity; empty means nothing matched. The
// text: prefix works only without forDump, so for dump, trace and wait-count such a string is
// looked up as a plain path.
std::vector<Entity*> ScriptRunner::resolve(Engine& engine, const std::string& path, bool forDump) {
  World& w = engine.world();
  if (path.rfind("tag:", 0) == 0) {
    // Every active entity of the tag for a dump; the first one (scene order) otherwise.
    if (forDump) return w.findAllWithTag(path.substr(4));
    if (Entity* e = w.findWithTag(path.substr(4))) return {e};
    return {};
  }
  if (path.rfind("name:", 0) == 0) {
    // Every entity of the name for a dump; the first active one for a click or typing.
    std::vector<Entity*> out;
    const std::string n = path.substr(5);
    for (const auto& e : w.entities())
      if (e->name == n && !e->destroyed() && (forDump || e->activeInHierarchy())) out.push_back(e.get());
    if (!forDump && out.size() > 1) out.resize(1);
    return out;
  }
  if (!forDump && path.rfind("text:", 0) == 0) {
    const std::string label = path.substr(5);
    for (const auto& e : w.entities()) {
      if (!e->activeInHierarchy()) continue;
      // The label must match exactly and the widget must be enabled, so a hidden or disabled one
      // with the same text is passed over.
      if (auto* b = e->get<Button>(); b && b->isActiveAndEnabled() && b->label() == label) return {e.get()};
      if (auto* t = e->get<Toggle>(); t && t->isActiveAndEnabled() && t->label() == label) return {e.get()};
    }
    return {};
  }
  if (Entity* e = w.findPath(path)) return {e};
  return {};
}

// Formats one entity as key=value pairs, for dump and trace alike. velocityOf and describe are
// optional hooks: without the first, vel reads "none", and without the second nothing is appended.
std::string ScriptRunner::dumpLine(const std::string& path, Entity& e) {
  std::string line = "dump " + path + " active=" + (e.activeInHierarchy() ? "1" : "0") +
                     " pos=" + fmt(e.transform().position()) + " rot=" + fmt(e.transform().eulerAngles());
  std::optional<Vec3> v = velocityOf ? velocityOf(e) : std::nullopt;
  line += " vel=" + (v ? fmt(*v) : std::string("none"));
  if (const auto* t = e.get<Text>()) line += " text=\"" + t->text + "\"";
  if (describe)
    if (std::string more = describe(e); !more.empty()) line += " " + more;
  return line;
}

// Tells whether the scene has started, looking at starts from index `since` on. It must also have
// been running for a frame: a scene started at frame 10 counts as up from frame 12.
bool ScriptRunner::sceneUp(const Engine& engine, const std::string& name, size_t since) const {
  for (size_t i = since; i < startedScenes_.size(); ++i)
    if (startedScenes_[i].first == name && engine.time.frameCount > startedScenes_[i].second + 1) return true;
  // Already the running scene when the wait began (and it has run a frame).
  return since == 0 && engine.sceneName() == name && !engine.hasPendingLoad() && !startedScenes_.empty() &&
         startedScenes_.back().first == name && engine.time.frameCount > startedScenes_.back().second + 1;
}

void ScriptRunner::traceFrame(Engine& engine) {
  if (traces_.empty()) return;
  // Steady clock time has no fixed origin, so only differences between trace lines mean anything.
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch()).count();
  for (const Trace& t : traces_)
    for (Entity* e : resolve(engine, t.path, true)) emit("trace t=" + std::to_string(ms) + " " + dumpLine(t.path, *e));
  // Runs after the printing, so even a trace of 0 seconds prints once. The small tolerance absorbs
  // rounding in the summed frame times.
  std::erase_if(traces_, [&](const Trace& t) { return engine.time.unscaledTime + 1e-6 >= t.until; });
}

// One step of the script, in a fixed order: end the taps of the previous poll, print traces, then
// run commands. Traces therefore show the state before this poll's commands act.
void ScriptRunner::pollInput(Engine& engine) {
  // A control pressed by "press" stays down from one poll to the next, which gives the engine time
  // to see it.
  for (const auto& name : tapped_) setControl(engine.input, name, false);
  tapped_.clear();
  traceFrame(engine);
  // Run commands until one has to wait for a later frame.
  for (int guard = 0; guard < 10000 && !finished(); ++guard) {
    // next_ and waiting_ stay as they are, so the same command resumes at the next poll.
    if (!run(engine, commands_[next_])) return;
    // Must be cleared before the next command, which would otherwise take its first call for a
    // later one and compare against old deadlines.
    waiting_ = false;
    ++next_;
  }
}

// Carries out one command. True means it is done, also when it failed; false means it is to be
// called again at the next poll.
bool ScriptRunner::run(Engine& engine, const ScriptCommand& c) {
  const std::string& v = c.verb;
  if (v == "wait" || v == "frames" || v == "wait-scene") {
    // The first call fixes every limit, whichever of the three verbs it is; later calls only
    // compare against them.
    if (!waiting_) {
      waiting_ = true;
      double n = 0;
      parseNumber(v == "wait-scene" ? (c.args.size() > 1 ? c.args[1] : "30") : c.args[0], n);
      waitUntil_ = engine.time.unscaledTime + n;
      waitFrames_ = engine.time.frameCount + static_cast<int64_t>(n);
      // A scene's timeout is the machine's time: a background load takes real
      // seconds however fast headless frames go.
      sceneDeadline_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                             std::chrono::duration<double>(n));
      // Later polls look only at scenes started after this point.
      sceneMark_ = startedScenes_.size();
      if (v == "wait-scene" && sceneUp(engine, c.args[0], 0)) return true;
      // "frames 0" is done at once, while "wait 0" still lasts until the next poll.
      return v == "frames" ? n == 0 : false;
    }
    if (v == "frames") return engine.time.frameCount >= waitFrames_;
    if (v == "wait") return engine.time.unscaledTime + 1e-6 >= waitUntil_;
    // Tested before the deadline, so a scene that is up just as the time runs out still counts.
    if (sceneUp(engine, c.args[0], sceneMark_)) return true;
    if (std::chrono::steady_clock::now() >= sceneDeadline_) {
      fail(engine, c, "scene \"" + c.args[0] + "\" did not start within " + (c.args.size() > 1 ? c.args[1] : "30") + " s (now \"" +
                          engine.sceneName() + "\")");
      return true;
    }
    return false;
  }
  if (v == "wait-count") {
    // 30 seconds apply when the script gives no limit.
    double want = 0, seconds = 30;
    parseNumber(c.args[1], want);
    if (c.args.size() == 3) parseNumber(c.args[2], seconds);
    if (!waiting_) {
      waiting_ = true;
      sceneDeadline_ = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
    size_t active = 0;
    // Lookups by name also return inactive entities here, so each adds 1 only if it is active.
    for (Entity* e : resolve(engine, c.args[0], true)) active += e->activeInHierarchy();
    // The count must match exactly: too many keeps waiting as well, and a count of 0 waits until
    // none is active.
    if (active == static_cast<size_t>(want)) return true;
    if (std::chrono::steady_clock::now() >= sceneDeadline_)
      fail(engine, c, std::to_string(active) + " active at \"" + c.args[0] + "\", not " + c.args[1] + ", after " +
                          (c.args.size() == 3 ? c.args[2] : "30") + " s");
    return std::chrono::steady_clock::now() >= sceneDeadline_;
  }
  if (v == "click") {
    auto found = resolve(engine, c.args[0], false);
    if (found.empty()) { fail(engine, c, "nothing to click at \"" + c.args[0] + "\""); return true; }
    Entity& e = *found.front();
    // resolve does not test activity for a plain scene path, so it is tested here.
    if (!e.activeInHierarchy()) { fail(engine, c, "\"" + c.args[0] + "\" is not active"); return true; }
    // An entity without a Selectable passes this test and is clicked all the same.
    if (auto* s = e.get<Selectable>(); s && !s->interactable) { fail(engine, c, "\"" + c.args[0] + "\" is not interactable"); return true; }
    clickEntity(e);
    return true;
  }
  if (v == "press" || v == "hold") {
    setControl(engine.input, c.args[0], true);
    // This is the only difference from "hold", which lasts until a "release" of the same name.
    if (v == "press") tapped_.push_back(c.args[0]);
    return true;
  }
  if (v == "release") {
    setControl(engine.input, c.args[0], false);
    return true;
  }
  if (v == "axis") {
    double value = 0;
    parseNumber(c.args[1], value);
    engine.input.setAxis(c.args[0], static_cast<float>(value));
    return true;
  }
  if (v == "type") {
    auto found = resolve(engine, c.args[0], false);
    // Nothing found and an entity without an input field both end in the message below.
    InputField* field = found.empty() ? nullptr : found.front()->get<InputField>();
    if (!field) { fail(engine, c, "no input field at \"" + c.args[0] + "\""); return true; }
    if (!field->isActiveAndEnabled() || !field->interactable) { fail(engine, c, "\"" + c.args[0] + "\" is not active"); return true; }
    field->setText(c.args[1]);
    // Comes after setText so that the edit ends with the new text in place.
    field->endEdit();
    return true;
  }
  if (v == "dump") {
    auto found = resolve(engine, c.args[0], true);
    if (found.empty()) { fail(engine, c, "nothing to dump at \"" + c.args[0] + "\""); return true; }
    for (Entity* e : found) emit(dumpLine(c.args[0], *e));
    return true;
  }
  if (v == "trace") {
    double seconds = 0;
    parseNumber(c.args[1], seconds);
    // Only noted here; traceFrame prints from the next poll on. It looks the path up afresh each
    // time, so entities that appear later are included, and a path that matches nothing prints
    // nothing, where "dump" would fail.
    traces_.push_back({c.args[0], engine.time.unscaledTime + seconds});
    return true;
  }
  if (v == "teleport") {
    auto found = resolve(engine, c.args[0], false);
    if (found.empty()) { fail(engine, c, "nothing to teleport at \"" + c.args[0] + "\""); return true; }
    Transform& t = found.front()->transform();
    // parseScript has already checked these arguments, so the zero is just a starting value.
    auto number = [&](size_t i) {
      double d = 0;
      parseNumber(c.args[i], d);
      return static_cast<float>(d);
    };
    if (c.args[1] == "to") {
      auto other = resolve(engine, c.args[2], false);
      if (other.empty()) { fail(engine, c, "nothing to teleport to at \"" + c.args[2] + "\""); return true; }
      const Transform& o = other.front()->transform();
      const Vec3 offset = c.args.size() == 6 ? Vec3{number(3), number(4), number(5)} : Vec3{};
      // The offset is turned by the other entity's rotation, so "0 0 2" lands two units along that
      // entity's own z axis. The moved entity keeps its rotation.
      t.setPosition(o.position() + o.rotation() * offset);
    } else {
      t.setPosition({number(1), number(2), number(3)});
      // With a YAW the other two angles become 0; without one the rotation stays as it was.
      if (c.args.size() == 5) t.setRotation(Quat::euler(0, number(4), 0));
    }
    return true;
  }
  if (v == "screenshot") {
    // Without a hook the command does nothing and still counts as done.
    if (screenshot) screenshot(c.args[0]);
    return true;
  }
  if (v == "quit") {
    engine.quit();
    return true;
  }
  // Reached only by a verb that has no branch above.
  fail(engine, c, "unknown verb \"" + v + "\"");
  return true;
}

}  // namespace engine
