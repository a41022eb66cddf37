#pragma once
// Small UI effects: a button whose caption turns black while selected, a text
// in a random colour from a list of names, and a filter that ignores touches
// on inactive elements.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace game {

class BotaoEfeito : public engine::Component {
 public:
  engine::Ref<engine::Entity> texto;
  engine::Ref<engine::Text> Text;
  engine::Ref<engine::Button> btn;
  bool botaoSelecionado = false;
  engine::Color corDesativado = engine::Color::white(), corAtivado = engine::Color::black();
  void start() override;
  void update() override;
  // A press on it released over it.
  void onPointerClick(const engine::PointerEvent&) override;

 private:
  void pintar(const engine::Color& c);
};

class MudarCorTexto : public engine::Component {
 public:
  engine::Ref<engine::Text> playerNameText;
  std::vector<std::string> colorNome{"red", "green"};
  std::string corNome;
  void start() override;
  void MudarCor();
  // A colour name or "#rrggbb[aa]" after trimming blanks; transparent black when it is neither.
  static engine::Color LerCor(const std::string& nome);

 private:
  bool avisouVazia_ = false;
};

// A UI element's touches count exactly while its entity is active in the
// hierarchy (the engine's hit test already leaves inactive elements out).
class IgnoreUiRaycastWhenInactive : public engine::Component {
 public:
  bool IsRaycastLocationValid(engine::Vec2 pontoTela) const;
};

}  // namespace game
