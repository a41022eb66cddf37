#pragma once
// A flat ground and the standard car, stepped through the engine's frame at 0.02 s
// with real physics and the silent sound output.
#include <gtest/gtest.h>

#include <functional>

#include "content/templates/car_template.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/physics/vehicle_control.h"
#include "game/vehicles/physics/vehicle_control_input.h"

namespace game::testing {

// A driver that sends the same command every physics step (after the car's own step).
struct ScriptedDriver : engine::Component {
  float accel = 0, steer = 0;
  bool ebrake = false, shiftUp = false, shiftDown = false, boost = false;
  std::function<void()> beforeCommand;  // a look at the car between its step and the command
  void physicsStep() override {
    if (beforeCommand) beforeCommand();
    if (auto* car = get<VehicleControl>()) car->HandleMotor(accel, steer, ebrake, shiftUp, shiftDown, boost);
  }
};

// Keeps what the car's collisions carried.
struct CollisionProbe : engine::Component {
  std::vector<engine::Collision> enters;
  void onCollisionEnter(const engine::Collision& c) override { enters.push_back(c); }
};

class CarScene : public ::testing::Test {
 protected:
  CarScene() {
    engine.addSystem(&physics);
    engine.addSystem(&audio);
    content::registerCarTemplates(engine);
    ground = &world().create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->add<engine::BoxCollider>().size = {200, 1, 200};
  }
  ~CarScene() override {
    engine.removeSystem(&audio);
    engine.removeSystem(&physics);
  }
  engine::World& world() { return engine.world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }
  // Builds the standard car; `tune` may change its authored values before it starts.
  engine::Entity& makeCar(engine::Vec3 at = {0, 0.6f, 0}, const std::function<void(VehicleControl&)>& tune = {}) {
    engine::Entity& e = world().create(content::kCarroPadrao);
    e.transform().setPosition(at);
    content::buildCarroPadrao(e);
    if (tune) tune(*e.get<VehicleControl>());
    return e;
  }
  // A car resting on its wheels after a second of steps.
  VehicleControl& settledCar(const std::function<void(VehicleControl&)>& tune = {}) {
    engine::Entity& e = makeCar({0, 0.6f, 0}, tune);
    frames(50);
    return *e.get<VehicleControl>();
  }
  static engine::Rigidbody& body(VehicleControl& car) { return *car.rigid.get(); }
  static engine::WheelCollider& wheel(VehicleControl& car, size_t i) { return *car.wheels[i].collider.get(); }

  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::AudioSystem audio{engine::AudioOutput::Silent};
  engine::Entity* ground = nullptr;
};

}  // namespace game::testing
