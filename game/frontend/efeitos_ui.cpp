/*
 * Three independent UI helpers: a caption that turns black while its button is selected, a text
 * painted in a colour drawn from a list, and a touch filter. The first keeps its state in
 * `botaoSelecionado`; the second draws at start and again whenever MudarCor is called.
 */
#include "game/frontend/efeitos_ui.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/color.h"

namespace game {

// --- selected button ---

void BotaoEfeito::start() {
  if (engine::Entity* e = texto.get()) Text = engine::refTo(e->get<engine::Text>());
  btn = engine::refTo(get<engine::Button>());
}

void BotaoEfeito::pintar(const engine::Color& c) {
  if (engine::Text* t = Text.get()) t->color = c;
}

void BotaoEfeito::onPointerClick(const engine::PointerEvent&) {
  botaoSelecionado = !botaoSelecionado;
  pintar(botaoSelecionado ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1});
}

void BotaoEfeito::update() {
  // The pointer's position is not tested, so holding it down clears the selection wherever it is.
  if (input().pointerHeld() && botaoSelecionado) {
    botaoSelecionado = false;
    pintar({1, 1, 1, 1});
  }
}

// --- random colour ---

namespace {
std::string aparar(const std::string& s) {
  const auto primeiro = s.find_first_not_of(" \t\r\n");
  if (primeiro == std::string::npos) return {};
  // For "  red " the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters remain.
  return s.substr(primeiro, s.find_last_not_of(" \t\r\n") - primeiro + 1);
}
}  // namespace

engine::Color MudarCorTexto::LerCor(const std::string& nome) {
  const std::string limpo = aparar(nome);
  if (limpo.empty()) return engine::Color::clear();
  // The game's "green" is the pure one (rich text's green is the darker web green).
  std::string minusculo = limpo;
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes of
  // accented letters can be in a plain char.
  std::transform(minusculo.begin(), minusculo.end(), minusculo.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (minusculo == "green") return {0, 1, 0, 1};
  if (auto c = limpo.front() == '#' ? engine::parseHexColor(limpo) : engine::namedColor(limpo)) return *c;
  return engine::Color::clear();
}

void MudarCorTexto::start() {
  playerNameText = engine::refTo(get<engine::Text>());
  MudarCor();
}

void MudarCorTexto::MudarCor() {
  if (colorNome.empty()) {
    // The flag keeps repeated calls with an empty list down to one log line per component.
    if (!avisouVazia_) engine::log("MudarCorTexto: no colour names to pick from");
    avisouVazia_ = true;
    return;
  }
  // The list is known not to be empty here. The index relies on the range leaving out its upper
  // bound: two names give 0 or 1.
  const std::string& sorteado =
      colorNome[static_cast<size_t>(engine().random.range(0, static_cast<int>(colorNome.size())))];
  corNome = aparar(sorteado);
  if (engine::Text* t = playerNameText.get()) t->color = LerCor(corNome);
}

// --- touch filter ---

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(engine::Vec2) const { return entity().activeInHierarchy(); }

}  // namespace game
