#pragma once
// The state of UI controls: canvases, rect transforms, texts, images, raw
// images, buttons, toggles, sliders, drop-downs and input fields. The state
// lives here so that every scene works headless and in tests; the renderer
// draws it. Every control is reachable by its entity path.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vec.h"

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static Color rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner, pixels
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Where a UI element sits inside its parent's rectangle.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;  // pivot offset from the anchor reference point, canvas units
  Vec2 sizeDelta{100, 30};
  // The rectangle in canvas units, given the parent's.
  Rect rectIn(const Rect& parent) const;
  // Convenience: anchor to a corner or edge with a size and offset.
  void set(Vec2 anchor, Vec2 size, Vec2 offset = {}) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
  }
  void stretch(float inset = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-2 * inset, -2 * inset};
    anchoredPosition = {};
  }
};

class Canvas : public Component {
 public:
  enum class Mode { Screen, World };
  Mode mode = Mode::Screen;
  int sortingOrder = 0;
  // Screen canvases scale to match the reference height (phones and desktop alike).
  Vec2 referenceResolution{1280, 720};
  // World canvases: size in canvas units and metres per unit.
  Vec2 worldSize{200, 50};
  float worldScale = 0.01f;
  // The canvas rectangle in canvas units and the factor from canvas units to pixels.
  Rect canvasRect(int screenWidth, int screenHeight) const;
  float scaleFactor(int screenWidth, int screenHeight) const;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Component {
 public:
  std::string text;  // UTF-8; rich text tags <b>, <i>, <color=name>, <color=#rrggbb>
  float fontSize = 28;
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool richText = true;
  bool raycastTarget = false;
};

// The text without rich-text tags.
std::string stripRichText(const std::string& s);
// Escapes rich-text markup so that the text shows as it is (e.g. a nickname).
std::string escapeRichText(const std::string& s);

class Image : public Component {
 public:
  Color color = Color::white();
  std::string sprite;  // a named picture, or empty for a plain panel
  float fillAmount = 1.0f;
  bool raycastTarget = true;
};

// A picture from pixels (RGBA8, row-major from the top).
struct Texture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 0;  // bumped on change, so a renderer re-uploads
  std::string name;
};

class RawImage : public Component {
 public:
  std::shared_ptr<const Texture> texture;
  Color color = Color::white();
  bool raycastTarget = true;
};

// An operation to call on a component by name, with an optional argument.
struct UiBinding {
  Ref<Component> target;
  std::string method;
  std::optional<Value> argument;
};

// A list of listeners: bound operations by name and plain functions.
template <class... A>
class UiEvent {
 public:
  void bind(Component& target, std::string method) { bindings_.push_back({refTo(&target), std::move(method), {}}); }
  void bind(Component& target, std::string method, Value argument) {
    bindings_.push_back({refTo(&target), std::move(method), std::move(argument)});
  }
  void add(std::function<void(A...)> f) { listeners_.push_back(std::move(f)); }
  void clear() { bindings_.clear(); listeners_.clear(); }
  bool empty() const { return bindings_.empty() && listeners_.empty(); }
  void invoke(A... args) const;
  const std::vector<UiBinding>& bindings() const { return bindings_; }

 private:
  std::vector<UiBinding> bindings_;
  std::vector<std::function<void(A...)>> listeners_;
};

class Selectable : public Component {
 public:
  bool interactable = true;
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  // What a tap does: runs onClick when the button is active, enabled and interactable.
  bool press();
  // The button's label (the first Text on it or under it), or empty.
  std::string label() const;
};

class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void setIsOn(bool on);  // notifies when the value changes
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  bool press();  // flips it
  std::string label() const;

 private:
  bool isOn_ = false;
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;
  float value() const { return value_; }
  void setValue(float v);
  float normalizedValue() const;

 private:
  float value_ = 0;
};

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  UiEvent<int> onValueChanged;
  int value() const { return value_; }
  void setValue(int v);  // clamped to the options
  std::string selectedText() const;

 private:
  int value_ = 0;
};

class InputField : public Selectable {
 public:
  int characterLimit = 0;  // 0: no limit (in characters, not bytes)
  std::string placeholder;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;
  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit), notifying onValueChanged.
  void setText(const std::string& t);
  // Typing finished (return pressed, focus lost): onEndEdit.
  void endEdit();
  bool focused = false;

 private:
  std::string text_;
};

void logMissingOperation(const Component& target, const std::string& method);

// Cuts UTF-8 text to at most n characters without splitting one.
std::string utf8Prefix(const std::string& s, size_t n);
size_t utf8Length(const std::string& s);

template <class... A>
void UiEvent<A...>::invoke(A... args) const {
  const auto bindings = bindings_;
  const auto listeners = listeners_;
  for (const auto& b : bindings) {
    Component* c = b.target.get();
    if (!c) continue;
    ValueArray values;
    if (b.argument) values.push_back(*b.argument);
    else if constexpr (sizeof...(A) > 0) (values.push_back(Value(args)), ...);
    if (!c->invoke(b.method, values)) logMissingOperation(*c, b.method);
  }
  for (const auto& f : listeners) f(args...);
}

}  // namespace engine
