#pragma once
// The on-screen touch controls: elements of a screen canvas that the thumbs
// rest on. While a finger is on one it holds a named virtual button or sets
// named virtual axes of the input state; the touch layer (touch_layer.h, run
// by the UiSystem) hands fingers to them and writes what they hold. Several
// fingers work at once (a stick under one thumb, a button under the other).
// On desktop the same names are bound to keys and gamepad controls
// (engine/input_devices/bindings.cpp), which keep working beside them.
//
//   TouchButton  holds a virtual button ("btnJump") and/or sets a virtual axis
//                to `axisValue` while held; runs onPress / onRelease.
//   TouchStick   sets two virtual axes ("Horizontal", "Vertical") from the
//                finger's offset from the control's centre, -1..1 (up and right
//                positive); springs back to 0 when the finger lifts.
//   TouchPad     sets two virtual axes ("Horizontal2", "Vertical2") from how
//                fast the finger drags across it; 0 while the finger rests.
#include <cstdint>
#include <string>

#include "engine/math/vec.h"
#include "engine/ui/ui.h"

namespace engine {

// The names a control writes, and the axis values while it is held.
struct TouchOutput {
  std::string button;        // virtual button held, empty for none
  std::string axisX, axisY;  // virtual axes set, empty for none
  Vec2 value;
};

class TouchLayer;

class TouchControl : public Selectable {
 public:
  bool held() const { return held_; }
  // Where the finger is (screen pixels, origin bottom-left) while held by one.
  Vec2 fingerPosition() const { return finger_; }
  // Presses so far (a tap that comes and goes within one frame still counts).
  uint32_t presses() const { return presses_; }
  virtual TouchOutput output() const = 0;
  // A finger may take the control: active, enabled, interactable, and its canvas (if any) enabled.
  bool usable() const;

  // Called by the touch layer: a finger lands on the control (rect: its screen
  // rectangle in pixels; unitsPerPixel: canvas units per pixel), moves over
  // `dt` real seconds, lifts.
  void fingerDown(Vec2 at, const Rect& rect, float unitsPerPixel);
  void fingerMoved(Vec2 at, float dt);
  void fingerUp();

  // A control that goes away while held lets go, so nothing stays pressed.
  void onDisable() override;

 protected:
  // The finger's part, for each kind of control.
  virtual void began() {}
  virtual void moved(Vec2 /*delta*/, float /*dt*/) {}
  virtual void ended() {}
  // Held state changes, from a finger or from code.
  virtual void pressed() {}
  virtual void released() {}
  void setHeldState(bool down);
  Rect rect_;
  float unitsPerPixel_ = 1;
  Vec2 finger_;

 private:
  friend class TouchLayer;
  bool held_ = false;
  uint32_t presses_ = 0;
  uint32_t reported_ = 0;  // presses the touch layer has written
};

class TouchButton : public TouchControl {
 public:
  std::string virtualButton;  // e.g. "btnJump"; empty for none
  std::string virtualAxis;    // e.g. "Vertical3"; empty for none
  float axisValue = 1;        // the axis value while held
  UiEvent<> onPress;
  UiEvent<> onRelease;

  // Holds or lets go as a finger would (for code and tests; fingers go through the touch layer).
  void setHeld(bool down) { setHeldState(down); }
  TouchOutput output() const override;

 protected:
  void pressed() override { onPress.invoke(); }
  void released() override { onRelease.invoke(); }
};

class TouchStick : public TouchControl {
 public:
  std::string axisX = "Horizontal", axisY = "Vertical";
  float deadZone = 0.1f;  // of the radius; a finger nearer the centre reads 0
  // The knob's deflection, length at most 1 (0 when let go).
  Vec2 value() const { return value_; }
  TouchOutput output() const override;

 protected:
  void began() override { follow(); }
  void moved(Vec2, float) override { follow(); }
  void ended() override { value_ = {}; }

 private:
  void follow();
  Vec2 value_;
};

class TouchPad : public TouchControl {
 public:
  std::string axisX = "Horizontal2", axisY = "Vertical2";
  // Drag speed, in canvas units per second, that reads as a full axis (1).
  float fullSpeed = 600;
  Vec2 value() const { return value_; }
  TouchOutput output() const override;

 protected:
  void began() override { value_ = {}; }
  void moved(Vec2 delta, float dt) override;
  void ended() override { value_ = {}; }

 private:
  Vec2 value_;
};

}  // namespace engine
