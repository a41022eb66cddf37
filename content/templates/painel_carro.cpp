/*
 * Lays out the driving dashboard and the touch pads on a given canvas. Each gauge is an element
 * with its own ShowCarStats, whose statType selects the value it shows. The pads don't call the
 * car: they feed named virtual axes and buttons. The input is needed only to receive the restore
 * pad's image.
 */
#include "content/templates/painel_carro.h"

#include <string>

#include "content/ui/builder.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "game/vehicles/physics/show_car_stats.h"
#include "game/vehicles/physics/vehicle_control_input.h"

namespace content {

using engine::Color;
using engine::Entity;
using engine::Vec2;

// Makes a 120 by 120 pad and returns its button still unassigned; the caller gives it a virtual
// axis, a virtual button or a press handler.
engine::TouchButton& padDeToque(Entity& parent, const char* name, const char* label, float anchorX, float anchorY,
                                float offsetX, float offsetY) {
  Entity& e = panel(parent, name, {anchorX, anchorY}, {120, 120}, {offsetX, offsetY}, Color::rgb(255, 255, 255, 70));
  text(e, "Texto", label, {0.5f, 0.5f}, {120, 120}, 30);
  return e.add<engine::TouchButton>();
}

void buildPainelCarro(Entity& c, game::VehicleControlInput& input) {
  // The text starts empty and its ShowCarStats sits on the same entity, with a reference back to
  // the text it fills.
  auto stat = [&](const std::string& name, int mode, Vec2 offset, float size) -> game::ShowCarStats& {
    engine::Text& t = text(c, name, "", {1, 0}, {220, 60}, size, offset);
    auto& s = t.entity().add<game::ShowCarStats>();
    s.statType = mode;
    s.statText = engine::refTo(&t);
    return s;
  };
  stat("Velocidade", game::ShowCarStats::SpeedInKMH, {-140, 120}, 56);
  text(c, "Unidade", "km/h", {1, 0}, {220, 30}, 22, {-140, 80});
  stat("Marcha", game::ShowCarStats::Gear, {-140, 190}, 44);
  stat("Rotacao", game::ShowCarStats::EngineRPM, {-140, 40}, 22);
  Entity& bar = panel(c, "Nitro", {1, 0}, {200, 16}, {-140, 16}, Color::rgb(40, 40, 40, 160));
  auto& slider = bar.add<engine::Slider>();
  // The slider only displays the boost left; the player must not be able to drag it.
  slider.interactable = false;
  auto& boost = bar.add<game::ShowCarStats>();
  boost.statType = game::ShowCarStats::BoostLeft;
  boost.boostBar = engine::refTo(&slider);
  Entity& dial = panel(c, "ContaGiros", {1, 0}, {12, 110}, {-330, 120}, Color::rgb(255, 60, 40));
  auto& tacho = dial.add<game::ShowCarStats>();
  tacho.statType = game::ShowCarStats::Tachometer;
  // The dial's component refers to its own entity as the needle.
  tacho.Tacho = dial.ref();

  // Touch controls: steering on the left, pedals and buttons on the right.
  auto& left = padDeToque(c, "Esquerda", "<", 0, 0, 90, 90);
  // Left and right share one axis with opposite signs, as do throttle and brake; only the negative
  // pads set axisValue.
  left.virtualAxis = "Horizontal3";
  left.axisValue = -1;
  padDeToque(c, "Direita", ">", 0, 0, 230, 90).virtualAxis = "Horizontal3";
  padDeToque(c, "Acelerador", "^", 1, 0, -420, 150).virtualAxis = "Vertical3";
  auto& brake = padDeToque(c, "Freio", "v", 1, 0, -420, 20);
  brake.virtualAxis = "Vertical3";
  brake.axisValue = -1;
  padDeToque(c, "FreioMao", "P", 1, 0, -560, 20).virtualButton = "Jump";
  padDeToque(c, "BotaoNitro", "N", 1, 0, -560, 150).virtualButton = "btnNitro";
  auto& restore = padDeToque(c, "Restaurar", "R", 0, 1, 90, -90);
  restore.virtualButton = "btnRestaurar";
  input.btnReparar = engine::refTo(restore.entity().get<engine::Image>());
}

}  // namespace content
