#pragma once
// Input state: named keys (held, went down, went up), named buttons and axes
// with raw and smoothed values, the on-screen virtual buttons ("btn...") and
// virtual axes, the pointer and the fingers on the screen. Devices and scripts
// feed it; components and the on-screen touch layer read it.
//
// A press is seen exactly once by the update of the frame it happened in (and
// that frame's late update), and exactly once by a physics step: the first
// physics step after the press, which may be in a later frame if this frame
// takes no step.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

// A finger on the screen, in screen pixels with the origin bottom-left.
struct Touch {
  int64_t id = 0;
  Vec2 position;
  Vec2 start;  // where it began
};

class Input {
 public:
  Input();

  // --- fed by devices and scripts (names are lower case for keys: "a", "space",
  // "left shift", "up", "escape", "return", "mouse 0") ---
  void setKey(const std::string& key, bool down);
  // Named buttons ("Jump", "Fire1") and virtual buttons ("btnEntrar") pressed directly.
  void setButton(const std::string& button, bool down);
  // A direct value for an axis (a stick, a virtual axis, a script), -1..1; it
  // adds to what the bound keys give, and stays until changed.
  void setAxis(const std::string& axis, float value);
  void setPointer(Vec2 position, bool down);
  // A finger down or moved (its first position is its start), and a finger lifted.
  // Fingers do not move the pointer: the device decides which one is the pointer.
  void setTouch(int64_t id, Vec2 position);
  void endTouch(int64_t id);
  // Binds keys to a named axis or button (the defaults cover the game's names).
  void bindAxis(const std::string& axis, std::vector<std::string> positiveKeys, std::vector<std::string> negativeKeys);
  void bindButton(const std::string& button, std::vector<std::string> keys);
  // Releases everything (focus lost, scene tests).
  void releaseAll();

  // --- read by components ---
  bool key(const std::string& k) const;
  bool keyDown(const std::string& k) const;
  bool keyUp(const std::string& k) const;
  bool button(const std::string& b) const;
  bool buttonDown(const std::string& b) const;
  bool buttonUp(const std::string& b) const;
  float axis(const std::string& a) const;     // smoothed
  float axisRaw(const std::string& a) const;  // -1, 0 or 1 from keys, plus the direct value, clamped
  Vec2 pointerPosition() const { return pointer_; }
  // Fingers on the screen, in the order they touched.
  const std::vector<Touch>& touches() const { return touches_; }
  // Fingers lifted since the last frame began, with where they were last: a tap
  // that came and went between two frames is still seen once.
  const std::vector<Touch>& liftedTouches() const { return lifted_; }
  bool pointerHeld() const { return pointerDown_; }
  bool anyKeyDown() const;

  // --- frame hooks, called by the engine ---
  void beginFrame(float unscaledDt);
  void beginPhysicsStep() { inStep_ = true; }
  void endPhysicsStep();
  void endFrame();

 private:
  struct Control {
    bool held = false;
    uint32_t presses = 0, releases = 0;     // event counters
    uint32_t framePresses = 0, frameReleases = 0;  // counters as of this frame's start
    uint32_t seenPressesFrame = 0, seenReleasesFrame = 0;
    uint32_t seenPressesStep = 0, seenReleasesStep = 0;
  };
  struct AxisState {
    std::vector<std::string> positive, negative;
    float direct = 0.0f;
    float smoothed = 0.0f;
    bool wasDirect = false;  // a direct value was set last frame
  };
  void set(Control& c, bool down);
  bool down(const Control* c) const;
  bool up(const Control* c) const;
  const Control* control(const std::string& name) const;
  bool buttonHeldByKeys(const std::string& b) const;

  std::unordered_map<std::string, Control> controls_;  // keys and buttons share the table ("key:" / "btn:")
  std::unordered_map<std::string, std::vector<std::string>> buttonKeys_;
  std::unordered_map<std::string, AxisState> axes_;
  Vec2 pointer_;
  bool pointerDown_ = false;
  std::vector<Touch> touches_, lifted_;
  bool inStep_ = false;
};

}  // namespace engine
