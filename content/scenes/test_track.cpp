// "PistaTeste": a small test track for the standard car: flat asphalt, a dirt patch,
// a ramp, a banked curve and walls. The car is driven with the keyboard or the
// on-screen controls, followed by the chase camera, with the dashboard gauges.
#include <cmath>
#include <memory>

#include "content/templates/car_template.h"
#include "content/ui/builder.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "game/vehicles/physics/show_car_stats.h"
#include "game/vehicles/physics/vehicle_camera_control.h"
#include "game/vehicles/physics/vehicle_control_input.h"

namespace content {

using engine::Color;
using engine::Entity;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

std::shared_ptr<engine::Material> material(Color c, const char* name) {
  return std::make_shared<engine::Material>(c, name);
}

// A static box that is seen and collided with.
Entity& block(World& w, const std::string& name, Vec3 at, Vec3 size, Quat rotation,
              const std::shared_ptr<engine::Material>& look) {
  Entity& e = w.create(name);
  e.transform().setPositionAndRotation(at, rotation);
  e.add<engine::BoxCollider>().size = size;
  e.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::meshes::box(size)), look);
  return e;
}

void buildGround(World& w) {
  const auto asphalt = material(Color::rgb(60, 62, 66), "asfalto");
  block(w, "Asfalto", {0, -0.5f, 0}, {240, 1, 240}, {}, asphalt);
  // The dirt patch lies a finger's width over the asphalt.
  Entity& dirt = block(w, "Terra", {-50, -0.49f, 20}, {30, 1, 40}, {}, material(Color::rgb(120, 85, 50), "terra"));
  dirt.tag = "Dirt";
  const auto wall = material(Color::rgb(200, 200, 190), "muro");
  block(w, "MuroNorte", {0, 1, 120}, {240, 3, 1}, {}, wall);
  block(w, "MuroSul", {0, 1, -120}, {240, 3, 1}, {}, wall);
  block(w, "MuroLeste", {120, 1, 0}, {1, 3, 240}, {}, wall);
  block(w, "MuroOeste", {-120, 1, 0}, {1, 3, 240}, {}, wall);
}

void buildRamp(World& w) {
  const Vec3 size{8, 2, 14};
  Entity& ramp = w.create("Rampa");
  ramp.transform().setPosition({0, size.y * 0.5f, 60});
  const engine::Mesh mesh = engine::meshes::wedge(size);
  auto& col = ramp.add<engine::MeshCollider>();
  col.vertices = mesh.vertices();
  col.triangles = mesh.triangles();
  ramp.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(mesh), material(Color::rgb(230, 160, 30), "rampa"));
}

// A half circle of road segments rolled toward its centre.
void buildBankedCurve(World& w) {
  const auto look = material(Color::rgb(80, 80, 95), "curva");
  const Vec3 centre{60, 0, 40};
  const float radius = 35, bank = 15;
  const int segments = 14;
  for (int i = 0; i < segments; ++i) {
    const float heading = 180.0f * (i + 0.5f) / segments;  // around the centre, from -z to +z
    const float a = heading * engine::kDeg2Rad;
    const Vec3 at = centre + Vec3{radius * std::sin(a), 0.9f, -radius * std::cos(a)};
    // The road runs along the circle (yaw), its outer edge raised (roll).
    const Quat r = Quat::euler(0, heading - 90, 0) * Quat::euler(0, 0, bank);
    block(w, "Curva" + std::to_string(i), at, {9, 0.6f, 2 * radius * std::tan(engine::kPi / (2 * segments)) + 0.6f}, r,
          look);
  }
}

// A held touch control: an image that holds a virtual button or sets an axis.
engine::TouchButton& pad(Entity& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 offset) {
  Entity& e = panel(parent, name, anchor, {120, 120}, offset, Color::rgb(255, 255, 255, 70));
  text(e, "Texto", label, {0.5f, 0.5f}, {120, 120}, 30);
  return e.add<engine::TouchButton>();
}

void buildDashboard(World& w, game::VehicleControlInput& input) {
  Entity& c = canvas(w, "Painel");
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
  slider.interactable = false;
  auto& boost = bar.add<game::ShowCarStats>();
  boost.statType = game::ShowCarStats::BoostLeft;
  boost.boostBar = engine::refTo(&slider);
  Entity& dial = panel(c, "ContaGiros", {1, 0}, {12, 110}, {-330, 120}, Color::rgb(255, 60, 40));
  auto& tacho = dial.add<game::ShowCarStats>();
  tacho.statType = game::ShowCarStats::Tachometer;
  tacho.Tacho = dial.ref();

  // Touch controls: steering on the left, pedals and buttons on the right.
  auto& left = pad(c, "Esquerda", "<", {0, 0}, {90, 90});
  left.virtualAxis = "Horizontal3";
  left.axisValue = -1;
  pad(c, "Direita", ">", {0, 0}, {230, 90}).virtualAxis = "Horizontal3";
  pad(c, "Acelerador", "^", {1, 0}, {-420, 150}).virtualAxis = "Vertical3";
  auto& brake = pad(c, "Freio", "v", {1, 0}, {-420, 20});
  brake.virtualAxis = "Vertical3";
  brake.axisValue = -1;
  pad(c, "FreioMao", "P", {1, 0}, {-560, 20}).virtualButton = "Jump";
  pad(c, "BotaoNitro", "N", {1, 0}, {-560, 150}).virtualButton = "btnNitro";
  auto& restore = pad(c, "Restaurar", "R", {0, 1}, {90, -90});
  restore.virtualButton = "btnRestaurar";
  input.btnReparar = engine::refTo(restore.entity().get<engine::Image>());
}

}  // namespace

void buildPistaTeste(World& w) {
  Entity& look = w.create("Ambiente");
  look.add<engine::RenderSettings>();
  Entity& sun = w.create("Sol");
  sun.transform().setEulerAngles({50, -30, 0});
  sun.add<engine::Light>().intensity = 1.1f;

  buildGround(w);
  buildRamp(w);
  buildBankedCurve(w);

  Entity& car = w.create(kCarroPadrao);
  car.transform().setPosition({0, 0.6f, 0});
  buildCarroPadrao(car);
  auto& input = *car.get<game::VehicleControlInput>();
  input.setEnabled(true);  // the player drives this car

  Entity& camera = w.create("Main Camera");
  camera.tag = "MainCamera";
  camera.transform().setPosition({0, 5, -10});
  camera.add<engine::Camera>().farClip = 600;
  camera.add<engine::AudioListener>();
  auto& chase = camera.add<game::VehicleCameraControl>();
  chase.AutoAssignPlayer = false;
  chase.playerCar = car.ref();
  chase.distance = 7;
  chase.height = 2.5f;

  buildDashboard(w, input);
}

}  // namespace content
