// The loading screen and the menu character models.
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "game/state/fluxo_cenas.h"

namespace content {

using namespace engine;

void registerCharacterModels(Engine& e) {
  // The menu models of the characters: a body, a head, arms and legs each, so
  // that the renderer can dress them; one template per character index.
  for (int i = 0; i < kPersonagens; ++i) {
    e.templates.add("ModeloMenu" + std::to_string(i), [](Entity& root) {
      World& w = root.world();
      const struct { const char* name; Vec3 at; } parts[] = {
          {"Corpo", {0, 1.1f, 0}}, {"Cabeca", {0, 1.7f, 0}}, {"BracoE", {-0.35f, 1.15f, 0}},
          {"BracoD", {0.35f, 1.15f, 0}}, {"PernaE", {-0.12f, 0.45f, 0}}, {"PernaD", {0.12f, 0.45f, 0}},
      };
      for (const auto& p : parts) w.create(p.name, &root).transform().setLocalPosition(p.at);
    });
  }
}

void buildLoading(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
  Text& titulo = text(c, "Titulo", "<b>CIDADE ABERTA</b>", {0.5f, 0.65f}, {800, 100}, 56);
  titulo.color = palette::destaque;
  Entity& barra = w.create("Slider", &c);
  barra.add<RectTransform>().set({0.5f, 0.35f}, {800, 36});
  auto& slider = barra.add<Slider>();
  slider.interactable = false;
  Text& pct = text(c, "Porcentagem", "0%", {0.5f, 0.25f}, {300, 60}, 34);
  auto& load = w.create("LevelLoad").add<game::LevelLoad>();
  load.slider = refTo(&slider);
  load.texto = refTo(&pct);
}

}  // namespace content
