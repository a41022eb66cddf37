#pragma once
// The language the texts are shown in: Portuguese, Spanish, otherwise English.
#include <string>

#include "engine/core/engine.h"

namespace game {

inline engine::Language idiomaAtual() {
  engine::Engine* e = engine::Engine::instance();
  return e ? e->language : engine::Language::English;
}

// Picks the text of the current language.
inline const std::string& porIdioma(const std::string& pt, const std::string& es, const std::string& en) {
  switch (idiomaAtual()) {
    case engine::Language::Portuguese: return pt;
    case engine::Language::Spanish: return es;
    case engine::Language::English: break;
  }
  return en;
}

}  // namespace game
