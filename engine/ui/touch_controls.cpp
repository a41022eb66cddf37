/*
 * Turns finger contacts into button and axis values. A landing finger stores its rectangle and
 * scale, which later moves reuse, and each control computes its value from them for output.
 */
#include "engine/ui/touch_controls.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/ui/layout.h"

namespace engine {

void TouchControl::setHeldState(bool down) {
  // Repeated calls with the same state neither count a press nor fire the hooks again.
  if (held_ == down) return;
  held_ = down;
  if (down) {
    ++presses_;
    pressed();
  } else {
    released();
  }
}

bool TouchControl::usable() const {
  if (!isActiveAndEnabled() || !interactable) return false;
  const Canvas* c = canvasOf(entity());
  return !c || c->enabled();
}

void TouchControl::fingerDown(Vec2 at, const Rect& rect, float unitsPerPixel) {
  rect_ = rect;
  unitsPerPixel_ = unitsPerPixel;
  finger_ = at;
  setHeldState(true);
  began();
}

void TouchControl::fingerMoved(Vec2 at, float dt) {
  const Vec2 delta = at - finger_;
  finger_ = at;
  moved(delta, dt);
}

void TouchControl::fingerUp() {
  // The value is zeroed before released runs.
  ended();
  setHeldState(false);
}

void TouchControl::onDisable() {
  if (held_) fingerUp();
}

TouchOutput TouchButton::output() const { return {virtualButton, virtualAxis, {}, {held() ? axisValue : 0, 0}}; }

void TouchStick::follow() {
  // In a 200 by 100 rectangle the radius is 50: a finger 30 right of centre gives 0.6, and one 80
  // right gives 1.6, shortened to 1.
  const float radius = std::max(std::min(rect_.width, rect_.height) * 0.5f, 1.0f);
  Vec2 v = (finger_ - rect_.center()) * (1.0f / radius);
  const float length = v.length();
  if (length > 1) v = v * (1.0f / length);
  value_ = length < deadZone ? Vec2{} : v;
}

TouchOutput TouchStick::output() const { return {{}, axisX, axisY, value_}; }

void TouchPad::moved(Vec2 delta, float dt) {
  if (dt <= 0 || fullSpeed <= 0) {
    value_ = {};
    return;
  }
  // At 0.5 units per pixel, 10 pixels in 1/60 second make 300 units per second, half of the
  // default fullSpeed.
  const Vec2 speed = delta * (unitsPerPixel_ / dt);
  value_ = {std::clamp(speed.x / fullSpeed, -1.0f, 1.0f), std::clamp(speed.y / fullSpeed, -1.0f, 1.0f)};
}

TouchOutput TouchPad::output() const { return {{}, axisX, axisY, value_}; }

}  // namespace engine
