/*
 * Turns changes of the pointer's held state into down, up and click events on the element it hits,
 * then runs the touch layer. An element pressed in one frame is remembered until the release,
 * which makes a click only over that same element. clickEntity() runs the whole sequence at once,
 * without a hit test.
 */
#include "engine/ui/ui_system.h"

#include "engine/ui/layout.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {
void pointerEvent(Entity& e, const PointerEvent& ev, int which) {
  const auto comps = e.components();  // a handler may add components
  for (const auto& c : comps) {
    // Checked before each component, because a handler may have switched the entity off.
    if (!e.activeInHierarchy()) return;
    if (which == 0) c->onPointerDown(ev);
    else if (which == 1) c->onPointerUp(ev);
    else c->onPointerClick(ev);
  }
}
}  // namespace

bool clickEntity(Entity& e, Vec2 at) {
  if (!e.activeInHierarchy()) return false;
  const PointerEvent ev{0, at};
  pointerEvent(e, ev, 0);
  pointerEvent(e, ev, 1);
  bool handled = false;
  if (auto* b = e.get<Button>()) handled |= b->press();
  if (auto* t = e.get<Toggle>()) handled |= t->press();
  pointerEvent(e, ev, 2);
  return handled || !e.components().empty();
}

void UiSystem::pollInput(Engine& engine) {
  const bool down = engine.input.pointerHeld();
  const Vec2 at = engine.input.pointerPosition();
  if (down && !wasDown_) {
    Entity* hit = hitTest(engine.world(), at, engine.screen);
    pressed_ = hit ? hit->ref() : Ref<Entity>{};
    if (hit) pointerEvent(*hit, {0, at}, 0);
  } else if (!down && wasDown_) {
    // Null if the element was destroyed or the scene unloaded since the press; the release then
    // does nothing.
    if (Entity* p = pressed_.get()) {
      pointerEvent(*p, {0, at}, 1);
      Entity* over = hitTest(engine.world(), at, engine.screen);
      // The up handlers have just run and may have deactivated the element.
      if (over == p && p->activeInHierarchy()) {
        if (auto* b = p->get<Button>()) b->press();
        if (auto* t = p->get<Toggle>()) t->press();
        pointerEvent(*p, {0, at}, 2);
      }
    }
    pressed_.reset();
  }
  wasDown_ = down;
  touch_.poll(engine);
}

}  // namespace engine
