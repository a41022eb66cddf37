/*
 * Works out where UI elements lie on the screen and which one a point hits. screenRect lays an
 * element out from its canvas downward, in canvas units, and scales to pixels at the end. hitTest
 * applies it to the active elements that take a pointer and picks the topmost rectangle containing
 * the point.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

Canvas* canvasOf(const Entity& e) { return e.getInParent<Canvas>(true); }

std::optional<Rect> screenRect(const Entity& e, int sw, int sh) {
  // Walk up to the canvas collecting rect transforms, then lay out downward.
  std::vector<const RectTransform*> chain;
  const Canvas* canvas = nullptr;
  for (const Entity* at = &e; at; at = at->parent()) {
    // The search stops before the canvas's own RectTransform is collected, since canvasRect
    // supplies that rectangle.
    if ((canvas = at->get<Canvas>())) break;
    if (const auto* rt = at->get<RectTransform>()) chain.push_back(rt);
  }
  if (!canvas || canvas->mode != Canvas::Mode::Screen) return std::nullopt;
  Rect r = canvas->canvasRect(sw, sh);
  // The chain was filled from the element upward, so it is read backwards: each parent's rectangle
  // must exist before its child's.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = (*it)->rectIn(r);
  const float s = canvas->scaleFactor(sw, sh);
  return Rect{r.x * s, r.y * s, r.width * s, r.height * s};
}

namespace {
bool takesPointer(const Entity& e) {
  if (auto* s = e.get<Selectable>(); s && s->enabled()) return true;
  if (auto* i = e.get<Image>(); i && i->enabled() && i->raycastTarget) return true;
  if (auto* r = e.get<RawImage>(); r && r->enabled() && r->raycastTarget) return true;
  if (auto* t = e.get<Text>(); t && t->enabled() && t->raycastTarget) return true;
  return false;
}
}  // namespace

Entity* hitTest(World& world, Vec2 point, int sw, int sh) {
  struct Hit { int sorting; size_t order; Entity* e; };
  std::vector<Hit> hits;
  const auto& all = world.entities();
  for (size_t i = 0; i < all.size(); ++i) {
    Entity& e = *all[i];
    if (!e.activeInHierarchy() || !takesPointer(e)) continue;
    Canvas* c = canvasOf(e);
    if (!c || !c->enabled() || c->mode != Canvas::Mode::Screen) continue;
    auto r = screenRect(e, sw, sh);
    if (r && r->contains(point)) hits.push_back({c->sortingOrder, i, &e});
  }
  if (hits.empty()) return nullptr;
  // Sorting order decides first, and scene position breaks ties: sorting 1 at index 3 beats
  // sorting 0 at index 9.
  auto top = std::max_element(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.sorting != b.sorting ? a.sorting < b.sorting : a.order < b.order;
  });
  return top->e;
}

Entity* hitTest(World& world, Vec2 point, const Screen& screen) {
  return hitTest(world, point, screen.layoutWidth(), screen.layoutHeight());
}

}  // namespace engine
