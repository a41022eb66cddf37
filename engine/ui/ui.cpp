/*
 * Holds the layout arithmetic, text helpers and value rules behind the UI controls. Setters bring
 * a value into range, return early if nothing changed, and store it before notifying, so a
 * listener reads the new value and setting the same value again ends there. Presses on buttons and
 * toggles first check that the control can be used.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace engine {

Rect RectTransform::rectIn(const Rect& p) const {
  const float x0 = p.x + p.width * anchorMin.x, x1 = p.x + p.width * anchorMax.x;
  const float y0 = p.y + p.height * anchorMin.y, y1 = p.y + p.height * anchorMax.y;
  // sizeDelta is added to the span between the anchors, so it is the plain size when they
  // coincide. Stretched with an inset of 10 in a 1280 by 720 parent, it is -20 each way, giving
  // 1260 by 700 at (10, 10).
  const float w = (x1 - x0) + sizeDelta.x, h = (y1 - y0) + sizeDelta.y;
  // Reference point: the anchors' rectangle interpolated by the pivot.
  const float refX = x0 + (x1 - x0) * pivot.x, refY = y0 + (y1 - y0) * pivot.y;
  const float px = refX + anchoredPosition.x, py = refY + anchoredPosition.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

float Canvas::scaleFactor(int sw, int sh) const {
  if (mode == Mode::World) return 1.0f;
  (void)sw;
  // Only the height counts: 1080 pixels against a reference of 720 give 1.5, and canvasRect() then
  // makes a 2400 pixel wide screen 1600 units wide.
  return referenceResolution.y > 0 ? static_cast<float>(sh) / referenceResolution.y : 1.0f;
}

Rect Canvas::canvasRect(int sw, int sh) const {
  if (mode == Mode::World) return {0, 0, worldSize.x, worldSize.y};
  const float s = scaleFactor(sw, sh);
  return {0, 0, s > 0 ? sw / s : static_cast<float>(sw), s > 0 ? sh / s : static_cast<float>(sh)};
}

std::string stripRichText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      const size_t close = s.find('>', i);
      if (close != std::string::npos) {
        const std::string tag = s.substr(i + 1, close - i - 1);
        const std::string bare = !tag.empty() && tag[0] == '/' ? tag.substr(1) : tag;
        // Colour and size tags match by prefix because they carry a value. Any other tag, or a '<'
        // that is never closed, stays in the text.
        if (bare == "b" || bare == "i" || bare.rfind("color", 0) == 0 || bare.rfind("size", 0) == 0) {
          i = close;
          continue;
        }
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::string escapeRichText(const std::string& s) {
  // A zero-width no-break space after '<' keeps a tag from forming while the text reads the same.
  std::string out;
  for (char c : s) {
    out.push_back(c);
    // The added bytes come first inside the brackets, so stripRichText() no longer recognises an
    // escaped <b> and keeps it.
    if (c == '<') out += "\xE2\x81\xA0";
  }
  return out;
}

namespace {
std::string labelOf(const Component& c) {
  if (Text* t = c.entity().getInChildren<Text>(true)) return stripRichText(t->text);
  return {};
}
}  // namespace

bool Button::press() {
  if (!isActiveAndEnabled() || !interactable) return false;
  onClick.invoke();
  return true;
}
std::string Button::label() const { return labelOf(*this); }

void Toggle::setIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  onValueChanged.invoke(on);
}
bool Toggle::press() {
  if (!isActiveAndEnabled() || !interactable) return false;
  setIsOn(!isOn_);
  return true;
}
std::string Toggle::label() const { return labelOf(*this); }

void Slider::setValue(float v) {
  // NaN would pass through the clamp and differ from every stored value.
  if (!(v == v)) return;  // NaN
  // std::clamp needs its bounds in order, so a slider whose minValue exceeds its maxValue has them
  // swapped here.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(v);
}
float Slider::normalizedValue() const { return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue); }

void Dropdown::setValue(int v) {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (options.empty()) v = 0;
  else v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(v);
}
std::string Dropdown::selectedText() const {
  // options is public and may have shrunk since the value was set, so the index is checked again.
  return value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : std::string{};
}

void logMissingOperation(const Component& target, const std::string& method) {
  log("UI: " + target.entity().path() + " has no operation " + target.typeName() + "." + method + " for these arguments");
}

size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string utf8Prefix(const std::string& s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cuts where character n + 1 starts: "aéb" with n = 2 stops at byte 3 and keeps "aé".
      if (count == n) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

void InputField::setText(const std::string& t) {
  std::string cut = characterLimit > 0 ? utf8Prefix(t, static_cast<size_t>(characterLimit)) : t;
  // Compared after the cut, so typing beyond the limit notifies nobody.
  if (cut == text_) return;
  text_ = std::move(cut);
  onValueChanged.invoke(text_);
}

void InputField::endEdit() {
  focused = false;
  onEndEdit.invoke(text_);
}

}  // namespace engine
