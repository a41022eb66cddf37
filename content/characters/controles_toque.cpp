#include "content/characters/controles_toque.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "game/character/vida_jogador.h"
#include "game/frontend/idioma.h"

namespace content {

using engine::Entity;
using engine::Vec2;

namespace {

// Thumb-sized at the 1280 x 720 reference (on a phone about a centimetre and up).
constexpr float kBotao = 120, kBotaoPequeno = 96, kStick = 250;

Entity& lugar(Entity& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset) {
  Entity& e = parent.world().create(name, &parent);
  e.add<engine::RectTransform>().set(anchor, size, offset);
  return e;
}

void rotulo(Entity& control, const std::string& texto, float fontSize) {
  Entity& e = control.world().create("Texto", &control);
  e.add<engine::RectTransform>().stretch();
  engine::Text& t = e.add<engine::Text>();
  t.text = texto;
  t.fontSize = fontSize;
  t.bold = true;
  t.richText = false;
}

engine::TouchButton& botao(Entity& canvas, const std::string& name, const char* virtualButton,
                           const std::string& texto, Vec2 anchor, float size, Vec2 offset) {
  Entity& e = lugar(canvas, name, anchor, {size, size}, offset);
  auto& b = e.add<engine::TouchButton>();
  b.virtualButton = virtualButton;
  rotulo(e, texto, size * 0.22f);
  return b;
}

}  // namespace

Entity& construirControlesToque(Entity& root) {
  using game::porIdioma;
  Entity& canvas = root.world().create("CanvasStick", &root);
  canvas.add<engine::Canvas>().sortingOrder = 2;

  // The look pad first, so the buttons over it take their own fingers.
  Entity& olhar = canvas.world().create("AreaOlhar", &canvas);
  auto& area = olhar.add<engine::RectTransform>();
  area.anchorMin = {0.45f, 0.3f};
  area.anchorMax = {1.0f, 0.86f};
  area.sizeDelta = {-40, 0};
  area.anchoredPosition = {-20, 0};
  olhar.add<engine::TouchPad>();

  // Above the match's leave button in the bottom-left corner.
  lugar(canvas, "Analogico", {0, 0}, {kStick, kStick}, {60, 110}).add<engine::TouchStick>();

  // Under the right thumb: fire, jump and get in.
  botao(canvas, "BotaoAtirar", "btnAtirar", porIdioma("ATIRAR", "DISPARAR", "FIRE"), {1, 0}, kBotao + 20, {-50, 50});
  botao(canvas, "BotaoPular", "btnJump", porIdioma("PULAR", "SALTAR", "JUMP"), {1, 0}, kBotao, {-210, 40});
  botao(canvas, "BotaoEntrarCarro", "btnEntrarCarro", porIdioma("ENTRAR", "SUBIR", "ENTER"), {1, 0}, kBotao,
        {-70, 210});
  // The weapon modes in a column at the right edge.
  botao(canvas, "BotaoPassivo", "btnPassivo", porIdioma("MÃOS", "MANOS", "HANDS"), {1, 0.5f}, kBotaoPequeno,
        {-30, 150});
  botao(canvas, "BotaoRifle", "btnRifle", "RIFLE", {1, 0.5f}, kBotaoPequeno, {-30, 40});
  botao(canvas, "BotaoPistola", "btnPistola", porIdioma("PISTOLA", "PISTOLA", "PISTOL"), {1, 0.5f}, kBotaoPequeno,
        {-140, 150});
  botao(canvas, "BotaoPause", "btnPause", "II", {0.5f, 1}, kBotaoPequeno, {0, -20});

  if (auto* vida = root.get<game::PlayerHealth>()) vida->canvasStick = canvas.ref();
  return canvas;
}

}  // namespace content
