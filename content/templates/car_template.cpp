/*
 * Builds the standard car entirely in code, from generated meshes and synthesised sounds. The root
 * entity gets the rigid body, the colliders and VehicleControl; wheels, lamps and flames are then
 * created as child entities and handed to VehicleControl by reference. The driver input and the
 * steering arms come last, because the arms need the input. Other builders find children such as
 * the brake lamps and boost flames by name, so those names are part of the car's interface.
 */
#include "content/templates/car_template.h"

#include <memory>

#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/particle_system.h"
#include "game/vehicles/physics/steering_arm_control.h"
#include "game/vehicles/physics/vehicle_control.h"
#include "game/vehicles/physics/vehicle_control_input.h"

namespace content {

using engine::Color;
using engine::Vec3;

namespace {

// Sounds are made once and shared by every car.
struct CarSounds {
  engine::ClipRef engine, gearShift, turbo, boost;
  std::vector<engine::ClipRef> crashes;
};
// The sounds are synthesised on the first call, so the first car built pays for them.
const CarSounds& carSounds() {
  static const CarSounds s = [] {
    CarSounds c;
    c.engine = engine::synthEngine("motorCarroPadrao", 55, 4, 1.0f);
    c.gearShift = engine::synthClick("trocaMarcha");
    c.turbo = engine::synthTone("turbo", 1400, 0.5f, {1.0f, 0.3f});
    c.boost = engine::synthNoise("nitro", 1.0f, 0.0f, 7);
    c.crashes = {engine::synthNoise("batida1", 0.35f, 9.0f, 11), engine::synthNoise("batida2", 0.5f, 6.0f, 12)};
    return c;
  }();
  return s;
}

std::shared_ptr<engine::Mesh> shared(engine::Mesh m) { return std::make_shared<engine::Mesh>(std::move(m)); }

// The body, baked into one mesh: chassis, cabin, bumpers and lamps.
std::shared_ptr<engine::Mesh> bodyMesh() {
  // Every car's renderer points at this same mesh, so editing it for one car would change them
  // all.
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    engine::Model m;
    auto box = [](Vec3 s) { return std::make_shared<engine::Mesh>(engine::meshes::box(s)); };
    const Color paint = Color::rgb(200, 30, 30), glass = Color::rgb(40, 60, 80), dark = Color::rgb(30, 30, 30);
    m.add("chassi", box({1.8f, 0.5f, 4.2f}), {0, 0.55f, 0}, paint);
    m.add("cabine", box({1.6f, 0.45f, 2.0f}), {0, 1.02f, -0.3f}, glass);
    m.add("teto", box({1.5f, 0.06f, 1.8f}), {0, 1.27f, -0.3f}, paint);
    m.add("paraChoqueFrente", box({1.85f, 0.22f, 0.2f}), {0, 0.4f, 2.12f}, dark);
    m.add("paraChoqueTras", box({1.85f, 0.22f, 0.2f}), {0, 0.4f, -2.12f}, dark);
    m.add("farolE", box({0.35f, 0.12f, 0.05f}), {-0.6f, 0.62f, 2.11f}, Color::rgb(255, 250, 210));
    m.add("farolD", box({0.35f, 0.12f, 0.05f}), {0.6f, 0.62f, 2.11f}, Color::rgb(255, 250, 210));
    return std::make_shared<engine::Mesh>(m.bake());
  }();
  return mesh;
}

// Six gears: the speed (mph) where each begins, chosen so that the engine stays above
// the automatic down-shift's revolutions (idle + 1500) right after each up-shift.
constexpr float kGearStart[6] = {0, 28, 44, 60, 76, 92};
// The peak falls from gear to gear: low gears pull hardest, high gears trade pull for speed.
constexpr float kGearPeak[6] = {0.9f, 0.72f, 0.6f, 0.5f, 0.43f, 0.38f};

engine::Curve powerCurve(int gear) {
  const float from = kGearStart[gear];
  // The last gear has no successor, so 150 closes its range, a little above the car's topSpeed of
  // 140.
  const float to = gear + 1 < 6 ? kGearStart[gear + 1] : 150.0f;
  const float peak = kGearPeak[gear];
  return engine::Curve({{std::max(0.0f, from - 10), peak * 0.7f, 0, 0},
                        {from + 0.3f * (to - from), peak, 0, 0},
                        {to + 10, peak * 0.55f, 0, 0}});
}

// Makes a child entity with a backward jet and returns its particle system, so the caller can hand
// it to VehicleControl.
engine::ParticleSystem& flame(engine::Entity& parent, const std::string& name, Vec3 at, Color color, float size) {
  engine::Entity& e = parent.world().create(name, &parent);
  e.transform().setLocalPosition(at);
  e.transform().setLocalRotation(engine::Quat::euler(0, 180, 0));  // out of the back
  engine::ParticleSettings s;
  s.emissionRate = 60;
  // At speed 4 a particle travels about 4 * 0.15 = 0.6 units, which sets the length of the flame.
  s.startLifetime = 0.15f;
  s.startSpeed = 4;
  s.startSize = size;
  s.startColor = color;
  s.coneAngle = 8;
  s.endSizeScale = 0.3f;
  return e.add<engine::ParticleSystem>(s, false);
}

// The front flag decides a wheel's role: front wheels steer, rear wheels drive and take the
// handbrake.
struct WheelSpot {
  const char* name;
  Vec3 mount;
  bool front;
};

}  // namespace

// Adds the effect to the given entity itself, so it serves both as a template and as a fixed part
// of a car.
void buildFaiscasCarro(engine::Entity& root) {
  engine::ParticleSettings s;
  s.emissionRate = 120;
  s.startLifetime = 0.3f;
  s.startSpeed = 6;
  s.startSize = 0.06f;
  s.startColor = Color::rgb(255, 200, 80);
  s.gravity = 1;
  s.coneAngle = 35;
  root.add<engine::ParticleSystem>(s, false);
}

void buildCarroPadrao(engine::Entity& root) {
  engine::World& w = root.world();
  root.tag = "Carro";
  auto& rb = root.add<engine::Rigidbody>();
  rb.mass = 1200;
  rb.drag = 0.02f;
  // The two boxes repeat the size and centre of "chassi" and "cabine" in bodyMesh; change them
  // together, or the car will collide where nothing is seen.
  auto& body = root.add<engine::BoxCollider>();
  body.size = {1.8f, 0.5f, 4.2f};
  body.center = {0, 0.55f, 0};
  auto& cabin = root.add<engine::BoxCollider>();
  cabin.size = {1.6f, 0.45f, 2.0f};
  cabin.center = {0, 1.02f, -0.3f};

  engine::Entity& model = w.create("Carroceria", &root);
  // The part colours are baked with the mesh, so one white material is enough for the whole body.
  model.add<engine::MeshRenderer>(bodyMesh(), std::make_shared<engine::Material>(Color::white(), "carroceria"));

  auto& car = root.add<game::VehicleControl>();
  // The centre of mass is level with the chassis underside (0.55 - 0.25 = 0.3); keeping it low
  // makes the car harder to roll over.
  car.centerOfMass = {0, 0.3f, 0.1f};
  car.CarHandlingType = game::VehicleControl::BestSetup;
  car.maxTorque = 1200;
  car.topSpeed = 140;
  car.maxBrakeTorque = 2500;
  // Both lists are indexed by gear, so they must stay equally long and in the same order.
  for (int g = 0; g < 6; ++g) {
    car.privateGearRatio.push_back(kGearStart[g]);
    car.powerCurves.push_back(powerCurve(g));
  }
  const CarSounds& snd = carSounds();
  car.EngineOptions.EngineClip = snd.engine;
  car.EngineOptions.gearShiftClip = snd.gearShift;
  car.EngineOptions.turboWhistle = snd.turbo;
  car.BoostControl.boostClip = snd.boost;
  car.CrashEffects.crashSounds = snd.crashes;
  // This is a template name, not an effect: it has to be registered, as registerCarTemplates does,
  // before it can be spawned.
  car.CrashEffects.collisionParticles = kFaiscasCarro;

  // Tyres: a physics wheel on each mount, a visible tyre beside it.
  auto tyreMesh = shared(engine::meshes::cylinder(0.35f, 0.25f, 14));
  auto tyreMaterial = std::make_shared<engine::Material>(Color::rgb(25, 25, 25), "pneu");
  const WheelSpot spots[4] = {{"DianteiraEsquerda", {-0.8f, 0.3f, 1.35f}, true},
                              {"DianteiraDireita", {0.8f, 0.3f, 1.35f}, true},
                              {"TraseiraEsquerda", {-0.8f, 0.3f, -1.35f}, false},
                              {"TraseiraDireita", {0.8f, 0.3f, -1.35f}, false}};
  engine::Entity& wheelRoot = w.create("Rodas", &root);
  for (const WheelSpot& s : spots) {
    engine::Entity& we = w.create(std::string("Roda") + s.name, &wheelRoot);
    we.transform().setLocalPosition(s.mount);
    auto& wc = we.add<engine::WheelCollider>();
    wc.radius = 0.35f;
    wc.mass = 20;
    wc.suspensionDistance = 0.25f;
    wc.spring = 35000;
    wc.damper = 4500;
    wc.targetPosition = 0.5f;
    engine::Entity& tyre = w.create(std::string("Pneu") + s.name, &root);
    // The visible tyre starts at the suspension's rest point: 0.25 of travel * target 0.5 = 0.125
    // below the mount.
    tyre.transform().setLocalPosition(s.mount - Vec3{0, 0.125f, 0});
    // The mesh sits on a child so that its fixed quarter turn survives when the tyre entity itself
    // is rotated.
    engine::Entity& tyreMeshEntity = w.create("Malha", &tyre);
    tyreMeshEntity.transform().setLocalRotation(engine::Quat::euler(0, 0, 90));  // axle along x
    tyreMeshEntity.add<engine::MeshRenderer>(tyreMesh, tyreMaterial);
    game::VehicleControl::CarWheel cw;
    cw.collider = engine::refTo(&wc);
    cw.tireObj = tyre.ref();
    // Rear-wheel drive: only the two rear wheels get motor and Ebrake, while all four get the
    // normal brake.
    cw.motor = !s.front;
    cw.brake = true;
    cw.steerable = s.front;
    cw.Ebrake = !s.front;
    car.wheels.push_back(cw);
  }

  // Brake lamps: a glowing material and two small lights at the back.
  auto brakeMat = std::make_shared<engine::Material>(Color::rgb(120, 0, 0), "luzFreio");
  // The emission colour is ready but its strength starts at zero, so the lamps begin dark. The
  // material is made anew for each car and shared by its two lamps: one change lights both, and no
  // other car's.
  brakeMat->emission = Color::rgb(255, 20, 20);
  brakeMat->setFloat("_Emission", 0);
  car.EngineOptions.brakeMat = brakeMat;
  auto lampMesh = shared(engine::meshes::box({0.4f, 0.12f, 0.05f}));
  for (float x : {-0.6f, 0.6f}) {
    // The glow added by addLuzFreio looks these two names up.
    engine::Entity& lamp = w.create(x < 0 ? "LuzFreioE" : "LuzFreioD", &root);
    lamp.transform().setLocalPosition({x, 0.65f, -2.11f});
    lamp.add<engine::MeshRenderer>(lampMesh, brakeMat);
    auto& light = lamp.add<engine::Light>();
    light.type = engine::LightType::Point;
    light.color = Color::rgb(255, 30, 30);
    light.intensity = 0;
    light.range = 4;
    car.EngineOptions.BrakeLights.push_back(engine::refTo(&light));
  }
  // The flames start at z = -2.25, just clear of the rear bumper, which ends at -2.12 - 0.1 =
  // -2.22.
  car.EngineOptions.exhaustFlames.push_back(
      engine::refTo(&flame(root, "Escapamento", {0.5f, 0.3f, -2.25f}, Color::rgb(255, 140, 40), 0.18f)));
  car.BoostControl.boostFlames.push_back(
      engine::refTo(&flame(root, "ChamaNitroE", {-0.45f, 0.3f, -2.25f}, Color::rgb(90, 140, 255), 0.3f)));
  car.BoostControl.boostFlames.push_back(
      engine::refTo(&flame(root, "ChamaNitroD", {0.45f, 0.3f, -2.25f}, Color::rgb(90, 140, 255), 0.3f)));

  // The steering wheel and the driver's hands on it.
  engine::Entity& arms = w.create("Bracos", &root);
  arms.transform().setLocalPosition({-0.35f, 0.95f, 0.45f});
  engine::Entity& wheel = w.create("Volante", &root);
  wheel.transform().setLocalPosition({-0.35f, 0.95f, 0.5f});
  engine::Entity& wheelMesh = w.create("Malha", &wheel);
  // The cylinder is turned to face the driver on this child, which leaves the rotation of
  // "Volante" free for steering.
  wheelMesh.transform().setLocalRotation(engine::Quat::euler(90, 0, 0));
  wheelMesh.add<engine::MeshRenderer>(shared(engine::meshes::cylinder(0.18f, 0.04f, 10)), tyreMaterial);

  auto& input = root.add<game::VehicleControlInput>();
  input.setEnabled(false);  // switched on for whoever drives the car
  auto& armsControl = root.add<game::SteeringArmControl>();
  armsControl.vehicle = engine::refTo(&input);
  armsControl.steerArms = arms.ref();
  armsControl.steeringWheel = wheel.ref();
}

// The names must be registered before anything spawns the car or its collision sparks by name.
void registerCarTemplates(engine::Engine& e) {
  e.templates.add(kCarroPadrao, buildCarroPadrao);
  e.templates.add(kFaiscasCarro, buildFaiscasCarro);
}

}  // namespace content
