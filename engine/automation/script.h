#pragma once
// Scripts of input that drive the real game (tests, bots, soak runs). One
// command a line; blank lines and lines starting with '#' are skipped.
//
//   wait SECONDS            real (unscaled) seconds of game frames
//   frames N                N frames
//   wait-scene NAME [T]     until scene NAME has started and run a frame (timeout T seconds of
//                           the machine's clock, default 30: loads take real time)
//   click PATH              a UI control or collider by entity path, name:NAME for the
//                           first active entity of a name, or text:LABEL for the active
//                           button or toggle reading LABEL
//   press NAME              a tap of a key ("space", "e") or button ("Jump", "btnEntrar")
//   hold NAME / release NAME
//   axis NAME VALUE         a direct axis value, -1..1 ("Horizontal", "Vertical3")
//   type PATH TEXT          into an input field (the rest of the line), then end editing
//   dump PATH               one line: active state, world position and rotation,
//                           rigid-body velocity, a UI text's text, what the platform adds
//                           (a networked entity's owner); PATH may be tag:TAG or name:NAME
//                           (every match)
//   trace PATH SECONDS      a dump line, prefixed "trace t=MS" (the machine's monotonic clock in
//                           milliseconds, the same for every program on the machine), every
//                           frame for SECONDS of game time; the script goes on meanwhile
//   wait-count PATH N [T]   until N entities at PATH (tag:TAG, name:NAME) are active (timeout T
//                           seconds of the machine's clock, default 30): other players arriving
//   teleport PATH X Y Z [YAW]  puts the entity at PATH (name:NAME, tag:TAG: the first active
//                           one) at a world position (and heading); a character mover or a
//                           rigid body is carried there
//   teleport PATH to OTHER [DX DY DZ]  ... at OTHER's position plus an offset in OTHER's frame
//   screenshot FILE         the frame to PNG (nothing headless)
//   quit
//
// A script error names the line and stops the game with a non-zero exit.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;  // for "type", args[1] is the rest of the line
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // "script line N: ..." when the text is not a valid script
  bool ok() const { return error.empty(); }
};

ScriptParse parseScript(const std::string& text);
// The verbs, for --help.
const std::vector<std::string>& scriptVerbs();

// Runs a script from the frame's input poll. Add it as the first system, so
// that what it presses is seen by the frame it runs in.
class ScriptRunner : public System {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

  void pollInput(Engine& engine) override;
  void sceneStarted(Engine& e, const std::string& name) override { startedScenes_.push_back({name, e.time.frameCount}); }

  bool finished() const { return next_ >= commands_.size() || failed(); }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  // Hooks the platform layers fill in: a rigid body's velocity, a screenshot.
  std::function<std::optional<Vec3>(Entity&)> velocityOf;
  // More words for a dump line ("owner=2 view=1001"), empty for none.
  std::function<std::string(Entity&)> describe;
  std::function<void(const std::string& file)> screenshot;
  // Where dump lines go (the log by default).
  std::function<void(const std::string&)> output;

 private:
  // Runs one command; false when it must wait (it is run again next frame).
  bool run(Engine& engine, const ScriptCommand& c);
  void fail(Engine& engine, const ScriptCommand& c, const std::string& why);
  std::vector<Entity*> resolve(Engine& engine, const std::string& path, bool forDump);
  std::string dumpLine(const std::string& path, Entity& e);
  void emit(const std::string& line);
  bool sceneUp(const Engine& engine, const std::string& name, size_t since) const;
  void traceFrame(Engine& engine);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  std::string error_;
  // Per-command waiting state.
  bool waiting_ = false;
  double waitUntil_ = 0.0;
  std::chrono::steady_clock::time_point sceneDeadline_;
  int64_t waitFrames_ = 0;
  size_t sceneMark_ = 0;
  // Scenes started, with the frame they started at the end of: a scene counts as
  // up once one frame of it has run (its start hooks with it).
  std::vector<std::pair<std::string, int64_t>> startedScenes_;
  std::vector<std::string> tapped_;  // taps to release on the next frame
  struct Trace {
    std::string path;
    double until = 0;  // unscaled game time
  };
  std::vector<Trace> traces_;
};

}  // namespace engine
