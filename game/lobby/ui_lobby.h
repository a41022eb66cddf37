#pragma once
// Small helpers the lobby's components share: showing an entity that may be
// gone, writing a text that may be gone, and reaching the room service.
#include <string>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace game {

inline void mostrarSe(const engine::Ref<engine::Entity>& e, bool ativo) {
  if (engine::Entity* x = e.get()) x->setActive(ativo);
}
inline void escreverSe(const engine::Ref<engine::Text>& t, const std::string& texto) {
  if (engine::Text* x = t.get()) x->text = texto;
}

// Runs an operation by name on the first active component of the scene that offers it
// (the menu's translations, for one); false when none does.
inline bool chamarNaCena(engine::World& w, const std::string& operacao) {
  for (const auto& e : w.entities()) {
    if (!e->activeInHierarchy() || e->destroyed()) continue;
    for (const auto& c : e->components())
      if (c->methods() && c->methods()->find(operacao)) return c->invoke(operacao);
  }
  return false;
}

}  // namespace game
