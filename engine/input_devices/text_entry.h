#pragma once
// Typing into the UI's input fields. A press (click or first finger) on a field focuses
// it and ends the edit of any other; a press anywhere else ends the edit. Typed text
// goes to the focused field (cut to its character limit); backspace removes the last
// character; return, enter and escape end the edit. The game may also focus a field
// itself (setting its `focused` flag): typing then goes there too.
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace engine {

class TextEntry {
 public:
  void press(Engine& engine, Vec2 at);
  void type(Engine& engine, const std::string& utf8);
  // An editing key ("backspace", "return", "enter", "escape") for the focused field.
  void key(Engine& engine, const std::string& name);
  // The focused field that takes typing (active, enabled, interactable), or null.
  InputField* focused(Engine& engine);

 private:
  Ref<InputField> last_;  // the field found last time, checked first
};

}  // namespace engine
