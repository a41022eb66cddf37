/*
 * Carries an animator's float and bool parameters as two counted lists, floats first, and sets
 * them on the receiving animator. Integers and triggers are not sent. Nothing in the stream marks
 * what an entry is, so writer and reader must keep the same order and field widths.
 */
#include "game/character/animator_sync.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "game/character/animator.h"
#include "net/protocol/wire.h"

namespace game {

void AnimatorSync::writeObserved(net::Writer& w) {
  const Animator* a = get<Animator>();
  if (!a) {
    // Two zero counts keep the layout whole: the reader still finds both lists, each empty.
    w.u8(0);
    w.u8(0);
    return;
  }
  const auto& floats = a->floats();
  const auto& bools = a->bools();
  w.u8(static_cast<uint8_t>(std::min<size_t>(floats.size(), 255)));
  size_t n = 0;
  for (const auto& [name, value] : floats) {
    // The count is one byte, so with 300 floats 255 is announced and the loop stops before entry
    // 256.
    if (n++ == 255) break;
    w.text(name.substr(0, kMaxName));
    w.f32(value);
  }
  w.u8(static_cast<uint8_t>(std::min<size_t>(bools.size(), 255)));
  n = 0;
  for (const auto& [name, value] : bools) {
    if (n++ == 255) break;
    w.text(name.substr(0, kMaxName));
    w.boolean(value);
  }
}

void AnimatorSync::readObserved(net::Reader& r) {
  Animator* a = get<Animator>();
  const AnimatorController* c = a ? a->controller().get() : nullptr;
  const int floats = r.u8();
  for (int i = 0; i < floats && r.ok(); ++i) {
    const std::string name = r.text(kMaxName);
    const float value = r.f32();
    // Tested after both reads, so an unused name still moves the reader past its bytes.
    if (r.ok() && c && c->usesParameter(name)) a->SetFloat(name, value);
  }
  const int bools = r.ok() ? r.u8() : 0;
  for (int i = 0; i < bools && r.ok(); ++i) {
    const std::string name = r.text(kMaxName);
    const bool value = r.boolean();
    if (r.ok() && c && c->usesParameter(name)) a->SetBool(name, value);
  }
}

}  // namespace game
