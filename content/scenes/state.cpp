// The login scene (progress load and the character models), the loading screen,
// and the scenes that the menus, the lobby and the city fill in.
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "game/state/fluxo_cenas.h"
#include "game/state/progresso.h"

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

void buildLogin(World& w) {
  // The login screen itself (nickname and the character choice panel) joins this
  // scene with the login screen's component; progress is loaded first.
  w.create("CarregarDadosSalvos").add<game::CarregarDadosSalvos>();
  w.create("SelecionarModeloPlayer").add<game::SelecionarModeloPlayer>();
  Entity& modelos = w.create("Modelos");
  for (int i = 0; i < kPersonagens; ++i) {
    Entity& m = w.create("Modelo" + std::to_string(i), &modelos);
    m.transform().setLocalPosition({-2.4f + 1.6f * static_cast<float>(i), 0, 4});
    m.transform().setLocalRotation(Quat::euler(0, 180, 0));
    m.add<game::ValorGameObjeto>().valor = i;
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

// The main menu (banking, level, the lobby panels) is built with the menus.
void buildMainMenu(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);
}

// The free-roam city is built with the city; until then the scene is empty.
void buildLevel02(World&) {}
// The race reward screen comes with the race.
void buildTelaBonus(World&) {}
// The settings menu comes with the menus.
void buildMenuConfiguracao(World&) {}

}  // namespace content
