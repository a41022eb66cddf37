/*
 * Turns device events into state that is polled per frame and per physics step. Setters keep a
 * held flag and running counts of presses and releases; beginFrame() snapshots the counts, and
 * endPhysicsStep() marks them as seen by steps. Edge queries compare two counts, so reading an
 * edge doesn't consume it. Named buttons combine their own control with their bound keys, and axes
 * combine a direct value with theirs.
 */
#include "engine/core/input.h"

#include <algorithm>

#include "engine/math/scalar.h"

namespace engine {

namespace {
const std::string kKey = "key:";
const std::string kBtn = "btn:";
constexpr float kAxisSensitivity = 3.0f;  // smoothed axes move 3 units per second toward the raw value
}  // namespace

Input::Input() {
  bindAxis("Horizontal", {"d", "right"}, {"a", "left"});
  bindAxis("Vertical", {"w", "up"}, {"s", "down"});
  bindButton("Jump", {"space"});
  bindButton("Fire1", {"left ctrl", "mouse 0"});
  bindButton("Fire2", {"left alt", "mouse 1"});
  bindButton("Fire3", {"left shift", "mouse 2"});
  bindButton("Submit", {"return", "enter"});
  bindButton("Cancel", {"escape"});
}

// A repeated report of the same state is ignored, so a key that auto-repeats counts as one press.
// Counting instead of flagging keeps a quick tap: down and up between two frames raise both
// counts, and the next frame sees both edges.
void Input::set(Control& c, bool down) {
  if (c.held == down) return;
  c.held = down;
  if (down) ++c.presses;
  else ++c.releases;
}

void Input::setKey(const std::string& key, bool down) {
  set(controls_[kKey + key], down);
  // Kept in line here, so a "mouse 0" event moves pointerHeld() whether it came through
  // setPointer() or not.
  if (key == "mouse 0") pointerDown_ = down;
}
void Input::setButton(const std::string& b, bool down) { set(controls_[kBtn + b], down); }
void Input::setAxis(const std::string& a, float value) { axes_[a].direct = clamp(value, -1.0f, 1.0f); }
void Input::setPointer(Vec2 position, bool down) {
  pointer_ = position;
  setKey("mouse 0", down);
}

void Input::setTouch(int64_t id, Vec2 position) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  if (it == touches_.end()) touches_.push_back({id, position, position});
  else it->position = position;
}

void Input::endTouch(int64_t id) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  if (it == touches_.end()) return;
  lifted_.push_back(*it);
  touches_.erase(it);
}

void Input::bindAxis(const std::string& a, std::vector<std::string> pos, std::vector<std::string> neg) {
  // Binding again replaces the key lists but keeps the axis's direct and smoothed values.
  AxisState& s = axes_[a];
  s.positive = std::move(pos);
  s.negative = std::move(neg);
}
void Input::bindButton(const std::string& b, std::vector<std::string> keys) { buttonKeys_[b] = std::move(keys); }

void Input::releaseAll() {
  // Going through set() counts a release for each held control, so the up queries still report it.
  for (auto& [name, c] : controls_) set(c, false);
  for (auto& [name, a] : axes_) { a.direct = 0.0f; a.smoothed = 0.0f; }
  pointerDown_ = false;
  for (const Touch& t : touches_) lifted_.push_back(t);
  touches_.clear();
}

const Input::Control* Input::control(const std::string& name) const {
  // A lookup with find() adds no entry for a name that was never fed; the null result reads as not
  // held, not down and not up.
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : &it->second;
}

bool Input::down(const Control* c) const {
  if (!c) return false;
  // With 2 presses seen and a third arriving after beginFrame(), a physics step sees 3 > 2 at
  // once. Frame queries still compare 2 with 2; the next beginFrame() makes that 3 > 2 for one
  // frame, then 3 > 3.
  return inStep_ ? c->presses > c->seenPressesStep : c->framePresses > c->seenPressesFrame;
}
bool Input::up(const Control* c) const {
  if (!c) return false;
  return inStep_ ? c->releases > c->seenReleasesStep : c->frameReleases > c->seenReleasesFrame;
}

bool Input::key(const std::string& k) const { const Control* c = control(kKey + k); return c && c->held; }
bool Input::keyDown(const std::string& k) const { return down(control(kKey + k)); }
bool Input::keyUp(const std::string& k) const { return up(control(kKey + k)); }

bool Input::buttonHeldByKeys(const std::string& b) const {
  auto it = buttonKeys_.find(b);
  if (it == buttonKeys_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& k) { return key(k); });
}

bool Input::button(const std::string& b) const {
  const Control* c = control(kBtn + b);
  return (c && c->held) || buttonHeldByKeys(b);
}
bool Input::buttonDown(const std::string& b) const {
  if (down(control(kBtn + b))) return true;
  auto it = buttonKeys_.find(b);
  if (it == buttonKeys_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& k) { return keyDown(k); });
}
bool Input::buttonUp(const std::string& b) const {
  if (up(control(kBtn + b))) return true;
  auto it = buttonKeys_.find(b);
  if (it == buttonKeys_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& k) { return keyUp(k); });
}

float Input::axisRaw(const std::string& a) const {
  auto it = axes_.find(a);
  if (it == axes_.end()) return 0.0f;
  const AxisState& s = it->second;
  float v = s.direct;
  // Two held keys of one side add 1 together, not 2, and opposite sides cancel. A direct 0.5 plus
  // a positive key makes 1.5, clamped to 1.
  if (std::any_of(s.positive.begin(), s.positive.end(), [&](const std::string& k) { return key(k); })) v += 1.0f;
  if (std::any_of(s.negative.begin(), s.negative.end(), [&](const std::string& k) { return key(k); })) v -= 1.0f;
  return clamp(v, -1.0f, 1.0f);
}

float Input::axis(const std::string& a) const {
  auto it = axes_.find(a);
  if (it == axes_.end()) return 0.0f;
  // A direct value (stick, virtual axis) is already analogue: it is not smoothed further.
  if (it->second.direct != 0.0f) return axisRaw(a);
  return it->second.smoothed;
}

bool Input::anyKeyDown() const {
  // Named buttons share this table, so a directly pressed button counts too.
  return std::any_of(controls_.begin(), controls_.end(), [&](const auto& kv) { return down(&kv.second); });
}

void Input::beginFrame(float unscaledDt) {
  for (auto& [name, c] : controls_) {
    // The old snapshot must move to the seen fields before the new counts overwrite it, or no edge
    // would ever show.
    c.seenPressesFrame = c.framePresses;
    c.seenReleasesFrame = c.frameReleases;
    c.framePresses = c.presses;
    c.frameReleases = c.releases;
  }
  for (auto& [name, s] : axes_) {
    const float raw = axisRaw(name);
    // A direct value (stick, pedal, virtual axis) is analogue already: the
    // smoothed value follows it, and snaps back when it is let go.
    if (s.direct != 0.0f || s.wasDirect) {
      s.smoothed = raw;
      // Remembering this brings the axis here once more after the direct value returns to 0, so it
      // drops at once instead of gliding down.
      s.wasDirect = s.direct != 0.0f;
      continue;
    }
    // Reversing snaps through zero, as a digital axis should.
    if (raw != 0.0f && s.smoothed != 0.0f && (raw > 0.0f) != (s.smoothed > 0.0f)) s.smoothed = 0.0f;
    // A frame of 0.1 seconds moves the value by up to 0.3, so a held key takes it from 0 to 0.9 in
    // three frames.
    s.smoothed = moveToward(s.smoothed, raw, kAxisSensitivity * unscaledDt);
  }
  lifted_.clear();
  inStep_ = false;
}

void Input::endPhysicsStep() {
  for (auto& [name, c] : controls_) {
    // When a frame runs several steps, the first sees the press and later ones find the counts
    // equal. Without a step nothing is marked, so the press waits.
    c.seenPressesStep = c.presses;
    c.seenReleasesStep = c.releases;
  }
  inStep_ = false;
}

void Input::endFrame() {}

}  // namespace engine
