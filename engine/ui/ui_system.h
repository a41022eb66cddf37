#pragma once
// Pointer events on UI elements: a press on an element and its release over
// the same element is a click (buttons run their operations, toggles flip).
// It also runs the on-screen touch layer (touch_layer.h): fingers on touch
// controls hold virtual buttons and set virtual axes.
#include "engine/core/engine.h"
#include "engine/ui/touch_layer.h"

namespace engine {

class UiSystem : public System {
 public:
  void pollInput(Engine& engine) override;
  void sceneUnloading(Engine& engine) override {
    pressed_.reset();
    touch_.reset(engine.input);
  }
  // The element under the pointer's last press, if it still exists.
  Entity* pressed() const { return pressed_.get(); }

 private:
  Ref<Entity> pressed_;
  bool wasDown_ = false;
  TouchLayer touch_;
};

// Clicks an element as a tap would: buttons run their operations, toggles flip,
// and the entity's components get pointer down, up and click. False when the
// entity is inactive or has nothing that takes a click.
bool clickEntity(Entity& e, Vec2 at = {});

}  // namespace engine
