#pragma once
// The game services of the store (sign-in, leaderboards, achievements), kept
// on this device: there is no account server, and the views say so. Add one
// to the engine:
//   GameServices services(engine);
//   engine.addSystem(&services);   // removed (or let go) before the engine goes
// and in a component:
//   if (GameServices* s = GameServices::of(engine())) s->authenticate(callback);
//
// Sign-in succeeds or fails by the text setting "services.signIn" ("fail"
// fails, anything else succeeds) unless a test sets `signInOutcome`. The
// outcome reaches the callback in the frame's network dispatch, never inside
// the call that asked. Scores and achievements are recorded in the settings
// store ("services.score.<leaderboard>": the best score; "services.achievement.<id>": 1)
// and saved at once, so the views show them after a restart.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

enum class SignInStatus { Success, Failure };

// What a view shows: a title and one line per recorded entry.
struct ServicesView {
  std::string title;
  std::vector<std::string> lines;
};

class GameServices final : public System {
 public:
  explicit GameServices(Engine& engine) : engine_(engine) {}
  static GameServices* of(const Engine& engine) { return engine.system<GameServices>(); }

  // A test switch: the outcome of every sign-in from now on (the setting otherwise).
  std::optional<SignInStatus> signInOutcome;

  void setDebugLog(bool on) { debugLog_ = on; }
  bool debugLog() const { return debugLog_; }
  // Makes these services the provider the game's social calls go to.
  void activate() { active_ = true; }
  bool active() const { return active_; }

  // Starts a sign-in; `done` hears the outcome in a later frame's dispatch.
  void authenticate(std::function<void(SignInStatus)> done);
  bool authenticated() const { return authenticated_; }
  void signOut() { authenticated_ = false; }

  // Records a score on a leaderboard (kept when it beats the best so far).
  // Refused (false, one log line) while signed out or for an empty id.
  bool reportScore(const std::string& leaderboard, int64_t score);
  std::optional<int64_t> bestScore(const std::string& leaderboard) const;
  // Records an earned achievement; refused like a score.
  bool unlockAchievement(const std::string& id);
  bool achieved(const std::string& id) const;

  // Opens the leaderboards or achievements view: what was recorded on this device.
  void showLeaderboard();
  void showAchievements();
  // The view on screen (null when closed); the game's UI draws it.
  const ServicesView* openView() const { return view_ ? &*view_ : nullptr; }
  void closeView() { view_.reset(); }
  int viewsShown() const { return viewsShown_; }

  void networkDispatch(Engine&) override;

 private:
  void record(const std::string& key, int value);
  std::map<std::string, int> recorded(const std::string& prefix) const;
  void log(const std::string& line) const;

  Engine& engine_;
  bool debugLog_ = false;
  bool active_ = false;
  bool authenticated_ = false;
  std::vector<std::function<void(SignInStatus)>> pending_;
  std::optional<ServicesView> view_;
  int viewsShown_ = 0;
  std::map<std::string, int> memory_;  // when there is no settings store
};

}  // namespace engine
