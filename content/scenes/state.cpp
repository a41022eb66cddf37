// The loading screen and the menu character models.
#include "content/scenes/scenes.h"
#include "content/characters/aparencia.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "game/state/fluxo_cenas.h"

namespace content {

using namespace engine;

void registerCharacterModels(Engine& e) {
  // The menu models of the characters: the same model the player walks with,
  // one template per character index.
  for (int i = 0; i < kPersonagens; ++i)
    e.templates.add("ModeloMenu" + std::to_string(i), [i](Entity& root) { construirModelo(root, aparencia(i)); });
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
