/*
 * Turns fingers, or the mouse when there are none, into button and axis input. poll() collects the
 * frame's points, track() matches them by id with the fingers kept from earlier frames, and
 * write() compares what the controls now hold with the names written last time. track() has to run
 * first, since write() reads the state it leaves in the controls.
 */
#include "engine/ui/touch_layer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"

namespace engine {

void TouchLayer::poll(Engine& engine) {
  const Input& in = engine.input;
  std::vector<Point> points;
  for (const Touch& t : in.touches()) points.push_back({t.id, t.position, false});
  for (const Touch& t : in.liftedTouches()) points.push_back({t.id, t.position, true});
  if (points.empty()) {
    // A tracked mouse still gives a point in the frame its button goes up, so that track() sees a
    // lift and lets go of the control.
    const bool mouseTracked =
        std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == kMouseFinger; });
    if (in.pointerHeld() || mouseTracked) points.push_back({kMouseFinger, in.pointerPosition(), !in.pointerHeld()});
  }
  track(engine, points);
  write(engine);
}

void TouchLayer::track(Engine& engine, const std::vector<Point>& points) {
  const int sw = engine.screen.layoutWidth(), sh = engine.screen.layoutHeight();
  const float dt = engine.time.unscaledDeltaTime;
  auto letGo = [](Finger& f) {
    if (TouchControl* c = f.control.get(); c && c->held()) c->fingerUp();
    f.control = {};
  };
  // Fingers gone without a lift (the input state was released) let go.
  std::erase_if(fingers_, [&](Finger& f) {
    const bool seen = std::any_of(points.begin(), points.end(), [&](const Point& p) { return p.id == f.id; });
    if (!seen) letGo(f);
    return !seen;
  });
  for (const Point& p : points) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == p.id; });
    if (it == fingers_.end()) {
      // The finger is stored even when it takes no control. Later frames then find its id and skip
      // the hit test, so sliding onto a control does not grab it.
      Finger f{p.id, {}};
      Entity* hit = hitTest(engine.world(), p.position, sw, sh);
      TouchControl* c = hit ? hit->getInParent<TouchControl>() : nullptr;
      const std::optional<Rect> rect = c ? screenRect(c->entity(), sw, sh) : std::nullopt;
      if (c && rect && c->usable() && !c->held()) {
        const Canvas* canvas = canvasOf(c->entity());
        const float scale = canvas ? canvas->scaleFactor(sw, sh) : 1.0f;
        // The inverse scale converts pixels to canvas units: a layout height of 1440 with a
        // reference height of 720 gives scale 2, so 0.5 is passed.
        c->fingerDown(p.position, *rect, scale > 0 ? 1.0f / scale : 1.0f);
        f.control = refTo(c);
      }
      fingers_.push_back(f);
      // push_back may move the vector's storage, so the iterator is taken anew before the lift
      // check uses it.
      it = fingers_.end() - 1;
    } else if (TouchControl* c = it->control.get()) {
      if (c->usable()) c->fingerMoved(p.position, dt);
      else letGo(*it);
    }
    if (p.lifted) {
      letGo(*it);
      fingers_.erase(it);
    }
  }
}

void TouchLayer::write(Engine& engine) {
  Input& in = engine.input;
  std::set<std::string> held, tapped;
  std::map<std::string, float> axes;
  for (TouchControl* c : engine.world().findObjectsOfType<TouchControl>()) {
    // A control whose canvas was switched off lets go (a finger or code held it).
    if (!c->usable()) {
      if (c->held()) c->fingerUp();
    }
    // Differing counters mean a press since the last write, even if the control is no longer held.
    const bool pressedSince = c->presses_ != c->reported_;
    if (!c->held() && !pressedSince) continue;  // idle: nothing to write
    c->reported_ = c->presses_;
    const TouchOutput o = c->output();
    if (!o.button.empty()) {
      if (c->held()) held.insert(o.button);
      if (pressedSince) tapped.insert(o.button);
    }
    if (!c->held()) continue;
    if (!o.axisX.empty()) axes[o.axisX] += o.value.x;
    if (!o.axisY.empty()) axes[o.axisY] += o.value.y;
  }
  std::set<std::string> names = held;
  names.insert(tapped.begin(), tapped.end());
  // Names held last time join in, so that one no control holds any more still gets its release.
  names.insert(heldButtons_.begin(), heldButtons_.end());
  for (const std::string& name : names) {
    const bool now = held.count(name) > 0, before = heldButtons_.count(name) > 0, tap = tapped.count(name) > 0;
    // A fresh press on a name that stays held is written as a release and then a press, so it
    // counts as a new press.
    if (before && (!now || tap)) in.setButton(name, false);
    if (now && (!before || tap)) in.setButton(name, true);
    if (!now && !before && tap) {  // pressed and let go within the frame: one press
      in.setButton(name, true);
      in.setButton(name, false);
    }
  }
  heldButtons_ = std::move(held);
  // Compares with the axes of the previous write, so it must come before writtenAxes_ is refilled.
  for (const std::string& name : writtenAxes_)
    if (!axes.count(name)) in.setAxis(name, 0.0f);
  writtenAxes_.clear();
  for (const auto& [name, value] : axes) {
    // Two controls giving 0.7 and 0.6 to one axis sum to 1.3, which is written as 1.
    in.setAxis(name, std::clamp(value, -1.0f, 1.0f));
    writtenAxes_.insert(name);
  }
}

void TouchLayer::reset(Input& input) {
  for (Finger& f : fingers_)
    if (TouchControl* c = f.control.get(); c && c->held()) c->fingerUp();
  fingers_.clear();
  for (const std::string& name : heldButtons_) input.setButton(name, false);
  for (const std::string& name : writtenAxes_) input.setAxis(name, 0.0f);
  heldButtons_.clear();
  writtenAxes_.clear();
}

}  // namespace engine
