#include "game/vehicles/physics/on_screen_control.h"

#include "engine/core/input.h"

namespace game {

void OnScreenControl::set(bool down) {
  if (held_ == down) return;
  held_ = down;
  engine::Input& in = input();
  if (!virtualButton.empty()) in.setButton(virtualButton, down);
  if (!virtualAxis.empty()) in.setAxis(virtualAxis, down ? axisValue : 0.0f);
  (down ? onPress : onRelease).invoke();
}

void OnScreenControl::onPointerDown(const engine::PointerEvent&) { set(true); }
void OnScreenControl::onPointerUp(const engine::PointerEvent&) { set(false); }
// A control that goes away while held lets go, so nothing stays pressed.
void OnScreenControl::onDisable() { set(false); }

}  // namespace game
