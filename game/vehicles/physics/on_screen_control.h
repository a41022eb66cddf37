#pragma once
// A held on-screen control (a UI image the thumb rests on): while pressed it holds a
// virtual button and/or sets a virtual axis, and it runs bound operations on press and
// on release (e.g. MobileControls.SetThrottle with 1, then with 0).
#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui.h"

namespace game {

class OnScreenControl : public engine::Component {
 public:
  std::string virtualButton;  // e.g. "btnNitro"; empty for none
  std::string virtualAxis;    // e.g. "Vertical3"; empty for none
  float axisValue = 1;        // the axis value while held
  engine::UiEvent<> onPress;
  engine::UiEvent<> onRelease;

  bool held() const { return held_; }
  void onPointerDown(const engine::PointerEvent&) override;
  void onPointerUp(const engine::PointerEvent&) override;
  void onDisable() override;

 private:
  void set(bool down);
  bool held_ = false;
};

}  // namespace game
