/*
 * Builds interface elements as entities: each helper creates one in its parent's world, gives it a
 * rectangle and then its visible or clickable components, and returns a reference for the caller
 * to adjust. Buttons and toggles add child entities for their label and mark, so these are laid
 * out relative to the control's own rectangle. Nothing here connects click handlers.
 */
#include "content/ui/builder.h"

namespace content {

using namespace engine;

Entity& canvas(World& w, const std::string& name, int sortingOrder) {
  Entity& e = w.create(name);
  e.add<Canvas>().sortingOrder = sortingOrder;
  return e;
}

Entity& panel(Entity& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset, Color color) {
  Entity& e = parent.world().create(name, &parent);
  e.add<RectTransform>().set(anchor, size, offset);
  e.add<Image>().color = color;
  return e;
}

Entity& fill(Entity& parent, const std::string& name, float inset, Color color) {
  Entity& e = parent.world().create(name, &parent);
  e.add<RectTransform>().stretch(inset);
  e.add<Image>().color = color;
  return e;
}

Text& text(Entity& parent, const std::string& name, const std::string& value, Vec2 anchor, Vec2 size, float fontSize,
           Vec2 offset) {
  Entity& e = parent.world().create(name, &parent);
  e.add<RectTransform>().set(anchor, size, offset);
  Text& t = e.add<Text>();
  t.text = value;
  t.fontSize = fontSize;
  return t;
}

Button& button(Entity& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 size, Vec2 offset,
               Color color) {
  Entity& e = parent.world().create(name, &parent);
  e.add<RectTransform>().set(anchor, size, offset);
  e.add<Image>().color = color;
  Button& b = e.add<Button>();
  // The label is a child stretched over the button, so it follows the button's size without
  // measurements of its own.
  Entity& l = parent.world().create("Text", &e);
  l.add<RectTransform>().stretch();
  Text& t = l.add<Text>();
  t.text = label;
  t.fontSize = 30;
  t.bold = true;
  return b;
}

Toggle& toggle(Entity& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 size, Vec2 offset) {
  Entity& e = parent.world().create(name, &parent);
  e.add<RectTransform>().set(anchor, size, offset);
  e.add<Image>().color = Color::rgb(255, 255, 255, 40);
  Toggle& t = e.add<Toggle>();
  Entity& box = parent.world().create("Checkmark", &e);
  auto& rt = box.add<RectTransform>();
  // The mark scales with the row height: with size.y = 50 it is a 35 by 35 square whose left edge
  // sits 10 units in from the row's left edge. The pivot at x = 0 makes that offset apply to the
  // edge, not the centre.
  rt.set({0, 0.5f}, {size.y * 0.7f, size.y * 0.7f}, {size.y * 0.2f, 0});
  rt.pivot = {0, 0.5f};
  box.add<Image>().color = palette::destaque;
  Entity& l = parent.world().create("Label", &e);
  auto& lr = l.add<RectTransform>();
  lr.stretch();
  // The shift also follows the height, 30 units for a row 50 high.
  lr.anchoredPosition = {size.y * 0.6f, 0};
  Text& tx = l.add<Text>();
  tx.text = label;
  tx.fontSize = 26;
  return t;
}

}  // namespace content
