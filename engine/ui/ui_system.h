#pragma once
// Pointer events on UI elements: a press on an element and its release over
// the same element is a click (buttons run their operations, toggles flip).
#include "engine/core/engine.h"

namespace engine {

class UiSystem : public System {
 public:
  void pollInput(Engine& engine) override;
  void sceneUnloading(Engine&) override { pressed_.reset(); }
  // The element under the pointer's last press, if it still exists.
  Entity* pressed() const { return pressed_.get(); }

 private:
  Ref<Entity> pressed_;
  bool wasDown_ = false;
};

// Clicks an element as a tap would: buttons run their operations, toggles flip,
// and the entity's components get pointer down, up and click. False when the
// entity is inactive or has nothing that takes a click.
bool clickEntity(Entity& e, Vec2 at = {});

}  // namespace engine
