/*
 * Provides sign-in, leaderboards and achievements locally, with no server involved. A sign-in
 * request is only queued; networkDispatch later decides the outcome and runs the callbacks, and
 * until it has succeeded scores and achievements are refused. Accepted results go through record
 * and come back through recorded, using the settings store when the engine has one and a map in
 * memory otherwise. The show methods turn those results into a text view.
 */
#include "engine/services/game_services.h"

#include <algorithm>
#include <climits>

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"

namespace engine {

namespace {
// The prefixes keep scores and achievements apart in one key space, so the same id can be used for
// both.
constexpr const char* kScorePrefix = "services.score.";
constexpr const char* kAchievementPrefix = "services.achievement.";

// The result may refer to a temporary made from a literal, so callers must copy it within the same
// expression.
const std::string& byLanguage(Language l, const std::string& pt, const std::string& es, const std::string& en) {
  switch (l) {
    case Language::Portuguese: return pt;
    case Language::Spanish: return es;
    case Language::English: break;
  }
  return en;
}
}  // namespace

void GameServices::log(const std::string& line) const {
  if (debugLog_) engine::log("GameServices: " + line);
}

// The callback never runs from here, only from a later networkDispatch.
void GameServices::authenticate(std::function<void(SignInStatus)> done) {
  log("sign-in started");
  pending_.push_back(std::move(done));
}

void GameServices::networkDispatch(Engine&) {
  if (pending_.empty()) return;
  SignInStatus outcome = SignInStatus::Success;
  // An outcome set in code wins over the stored setting; with neither, sign-in succeeds. The kind
  // is checked before the setting is read as text.
  if (signInOutcome) outcome = *signInOutcome;
  else if (engine_.settings && engine_.settings->kind("services.signIn") == SettingKind::Text &&
           engine_.settings->getText("services.signIn") == "fail")
    outcome = SignInStatus::Failure;
  authenticated_ = outcome == SignInStatus::Success;
  log(authenticated_ ? "signed in (local)" : "sign-in failed");
  // The queue is moved out before any callback runs, so a callback that calls authenticate again
  // queues for the next dispatch instead of changing the list being walked.
  auto waiting = std::move(pending_);
  pending_.clear();
  for (auto& f : waiting)
    if (f) f(outcome);
}

void GameServices::record(const std::string& key, int value) {
  if (SettingsStore* s = engine_.settings) {
    s->setInt(key, value);
    // Saving on every write means a result doesn't depend on a later save.
    s->save();
  } else {
    memory_[key] = value;
  }
}

// Returns ids with the prefix removed, sorted by id: "services.score.daily" is listed as "daily".
// Stored settings of another kind are skipped.
std::map<std::string, int> GameServices::recorded(const std::string& prefix) const {
  std::map<std::string, int> out;
  if (const SettingsStore* s = engine_.settings) {
    for (const Setting& st : s->list())
      if (st.key.rfind(prefix, 0) == 0 && st.kind() == SettingKind::Int)
        out[st.key.substr(prefix.size())] = std::get<std::int32_t>(st.value);
  } else {
    for (const auto& [k, v] : memory_)
      if (k.rfind(prefix, 0) == 0) out[k.substr(prefix.size())] = v;
  }
  return out;
}

bool GameServices::reportScore(const std::string& leaderboard, int64_t score) {
  if (!authenticated_ || leaderboard.empty()) {
    engine::log("GameServices: score for \"" + leaderboard + "\" refused (" +
                (authenticated_ ? "no leaderboard id" : "not signed in") + ")");
    return false;
  }
  // Stored values are 32-bit, so a score of 5,000,000,000 is kept as 2,147,483,647 rather than
  // wrapping round.
  const int clamped = static_cast<int>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
  const auto best = bestScore(leaderboard);
  // Only an improvement is written, but a lower score still counts as accepted and returns true.
  if (!best || clamped > *best) record(kScorePrefix + leaderboard, clamped);
  log("score " + std::to_string(score) + " on " + leaderboard);
  return true;
}

// An empty result means no score yet, which keeps it distinct from a recorded score of 0.
std::optional<int64_t> GameServices::bestScore(const std::string& leaderboard) const {
  const auto all = recorded(kScorePrefix);
  const auto it = all.find(leaderboard);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

bool GameServices::unlockAchievement(const std::string& id) {
  if (!authenticated_ || id.empty()) {
    engine::log("GameServices: achievement \"" + id + "\" refused (" +
                (authenticated_ ? "no achievement id" : "not signed in") + ")");
    return false;
  }
  // Unlocking again succeeds without another write and save.
  if (!achieved(id)) record(kAchievementPrefix + id, 1);
  log("achievement " + id);
  return true;
}

bool GameServices::achieved(const std::string& id) const { return recorded(kAchievementPrefix).count(id) > 0; }

// The view is a snapshot in the current language; later scores or a language change appear only
// after another call.
void GameServices::showLeaderboard() {
  const Language l = engine_.language;
  ServicesView v;
  v.title = byLanguage(l, "PLACAR (salvo neste aparelho)", "CLASIFICACIÓN (guardada en este dispositivo)",
                       "LEADERBOARD (kept on this device)");
  for (const auto& [id, score] : recorded(kScorePrefix)) v.lines.push_back(id + ": " + std::to_string(score));
  if (v.lines.empty())
    v.lines.push_back(byLanguage(l, "Nenhuma pontuação registrada.", "Ninguna puntuación registrada.", "No score recorded yet."));
  view_ = std::move(v);
  ++viewsShown_;
  log("leaderboard view");
}

void GameServices::showAchievements() {
  const Language l = engine_.language;
  ServicesView v;
  v.title = byLanguage(l, "CONQUISTAS (salvas neste aparelho)", "LOGROS (guardados en este dispositivo)",
                       "ACHIEVEMENTS (kept on this device)");
  for (const auto& [id, on] : recorded(kAchievementPrefix))
    if (on) v.lines.push_back(id);
  if (v.lines.empty())
    v.lines.push_back(byLanguage(l, "Nenhuma conquista ainda.", "Ningún logro todavía.", "No achievement yet."));
  view_ = std::move(v);
  ++viewsShown_;
  log("achievements view");
}

}  // namespace engine
