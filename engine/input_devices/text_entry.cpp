/*
 * Routes presses, typed text and editing keys to the InputField that currently takes typing.
 * press, type and key each ask focused() first, which rechecks the remembered field and otherwise
 * searches the world, so a focus changed elsewhere is noticed at the next call.
 */
#include "engine/input_devices/text_entry.h"

#include <SDL.h>

#include "engine/ui/layout.h"

namespace engine {

namespace {
bool takesTyping(const InputField& f) { return f.focused && f.interactable && f.isActiveAndEnabled(); }
}  // namespace

InputField* TextEntry::focused(Engine& engine) {
  if (InputField* f = last_.get(); f && takesTyping(*f)) return f;
  for (InputField* f : engine.world().findObjectsOfType<InputField>()) {
    if (!takesTyping(*f)) continue;
    last_ = refTo(f);
    return f;
  }
  last_.reset();
  return nullptr;
}

void TextEntry::press(Engine& engine, Vec2 at) {
  Entity* hit = hitTest(engine.world(), at, engine.screen);
  InputField* target = hit ? hit->getInParent<InputField>() : nullptr;
  if (target && !(target->interactable && target->isActiveAndEnabled())) target = nullptr;
  InputField* current = focused(engine);
  // Pressing the field already being edited leaves its edit running; with neither a current nor a
  // target field there is nothing to do.
  if (current == target) return;
  if (current) current->endEdit();
  if (!target) return;
  target->focused = true;
  last_ = refTo(target);
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void TextEntry::type(Engine& engine, const std::string& utf8) {
  if (InputField* f = focused(engine)) f->setText(f->text() + utf8);
}

void TextEntry::key(Engine& engine, const std::string& name) {
  InputField* f = focused(engine);
  if (!f) return;
  if (name == "backspace") {
    const size_t n = utf8Length(f->text());
    // Empty text is skipped because n - 1 would wrap around in size_t.
    if (n > 0) f->setText(utf8Prefix(f->text(), n - 1));
  } else if (name == "return" || name == "enter" || name == "escape") {
    f->endEdit();
  }
}

}  // namespace engine
