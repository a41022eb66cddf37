#pragma once
// Small helpers for building screens: canvases, panels, texts, buttons and
// toggles laid out on a 1280 x 720 reference canvas.
#include <string>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace content {

namespace palette {
inline const engine::Color fundo = engine::Color::rgb(18, 28, 48);
inline const engine::Color painel = engine::Color::rgb(30, 44, 72, 235);
inline const engine::Color destaque = engine::Color::rgb(255, 196, 0);
inline const engine::Color botao = engine::Color::rgb(0, 150, 255);
inline const engine::Color botaoVerde = engine::Color::rgb(40, 180, 90);
inline const engine::Color texto = engine::Color::white();
}  // namespace palette

engine::Entity& canvas(engine::World& w, const std::string& name = "Canvas", int sortingOrder = 0);
// A filled rectangle at an anchor, with a size and an offset in canvas units.
engine::Entity& panel(engine::Entity& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                      engine::Vec2 offset = {}, engine::Color color = palette::painel);
// A panel filling its parent, inset by a margin.
engine::Entity& fill(engine::Entity& parent, const std::string& name, float inset = 0, engine::Color color = palette::fundo);
engine::Text& text(engine::Entity& parent, const std::string& name, const std::string& value, engine::Vec2 anchor,
                   engine::Vec2 size, float fontSize = 28, engine::Vec2 offset = {});
// A button with a label; returns the button (its entity holds the label as a child "Text").
engine::Button& button(engine::Entity& parent, const std::string& name, const std::string& label, engine::Vec2 anchor,
                       engine::Vec2 size, engine::Vec2 offset = {}, engine::Color color = palette::botao);
engine::Toggle& toggle(engine::Entity& parent, const std::string& name, const std::string& label, engine::Vec2 anchor,
                       engine::Vec2 size, engine::Vec2 offset = {});

}  // namespace content
