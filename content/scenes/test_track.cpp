// "PistaTeste": a small test track for the standard car: flat asphalt, a dirt patch,
// a ramp, a banked curve and walls. The car is driven with the keyboard or the
// on-screen controls, followed by the chase camera, with the dashboard gauges.
#include <cmath>
#include <memory>

#include "content/templates/car_template.h"
#include "content/templates/painel_carro.h"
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
#include "engine/ui/ui.h"
#include "game/vehicles/physics/vehicle_camera_control.h"
#include "game/vehicles/physics/vehicle_control_input.h"

namespace content {

using engine::Color;
using engine::Entity;
using engine::Quat;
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

void buildDashboard(World& w, game::VehicleControlInput& input) { buildPainelCarro(canvas(w, "Painel"), input); }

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
