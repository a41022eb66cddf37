// The cost of cars in the physics step, against Bullet's own ray-cast vehicle with the
// same chassis, and the standard car's acceleration and top speed.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>
#include <vector>

#include "content/templates/car_template.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/physics/vehicle_control.h"

namespace {

using engine::Vec3;

// A driver holding the throttle down.
struct FullThrottle : engine::Component {
  // Looks the control up on its own entity at each physics step, and does nothing if there is
  // none.
  void physicsStep() override {
    if (auto* car = get<game::VehicleControl>()) car->HandleMotor(1, 0, false, false, false, false);
  }
};

// The engine's world with its physics system, a ground slab and standard cars. `cars` holds plain
// pointers to components that belong to the world's entities, so they are good only while those
// entities exist.
struct Track {
  engine::Engine engine;
  engine::PhysicsSystem physics;
  std::vector<game::VehicleControl*> cars;
  Track() {
    engine::setLogEcho(false);
    engine.addSystem(&physics);
    content::registerCarTemplates(engine);
    engine::Entity& ground = engine.world().create("Ground");
    // Half the slab's thickness down, so its top is at y = 0. It reaches 100 each way in x and z,
    // which the wrap at z = 80 in the benchmarks depends on.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.add<engine::BoxCollider>().size = {200, 1, 200};
  }
  // The physics system is declared after the engine and so dies first; removing it here keeps the
  // engine from holding a dead pointer.
  ~Track() { engine.removeSystem(&physics); }
  // Places the entity before building the car on it. buildCarroPadrao has to leave a
  // VehicleControl there, because the pointer is kept and dereferenced on return.
  game::VehicleControl& car(Vec3 at) {
    engine::Entity& e = engine.world().create(content::kCarroPadrao);
    e.transform().setPosition(at);
    content::buildCarroPadrao(e);
    cars.push_back(e.get<game::VehicleControl>());
    return *cars.back();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }
};

// Cars parked in rows of ten, the first one driven at full throttle (kept on the
// ground by moving it back when it nears the edge).
void BM_CarPhysicsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool driven = state.range(1) != 0;
  Track t;
  // Car 23 lands at x = -15, z = -44. Car 10 stands 8 ahead of car 0 in the same column, so a
  // driven lead has a clear road only when there are few cars.
  for (int i = 0; i < n; ++i) t.car({-45.0f + 10.0f * (i % 10), 0.6f, -60.0f + 8.0f * (i / 10)});
  // Added before settling, so the lead is already under throttle when timing starts. Needs at
  // least one car.
  if (driven) t.cars[0]->entity().add<FullThrottle>();
  t.steps(100);  // settle; parked cars fall asleep
  for (auto _ : state) {
    t.engine.frame(0.02f);
    engine::Transform& lead = t.cars[0]->transform();
    // From z = 81 the lead goes back to -69, still on the slab. Only the position is written here.
    if (lead.position().z > 80) lead.setPosition(lead.position() - Vec3{0, 0, 150});
  }
  state.counters["cars"] = n;
  // Frame time divided by the number of cars: 50 cars at 100 µs a frame give 2 µs each.
  state.counters["per_car_us"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_CarPhysicsStep)->Args({1, 1})->Args({1, 0})->Args({50, 0})->Unit(benchmark::kMicrosecond);

// The same chassis on Bullet's ray-cast vehicle, in a bare Bullet world.
struct BulletTrack {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Half extents: the same 200 x 1 x 200 slab as Track, with its top at y = 0 once the motion
  // state lowers it by 0.5.
  btBoxShape groundShape{btVector3(100, 0.5f, 100)};
  btBoxShape chassisShape{btVector3(0.9f, 0.25f, 2.1f)};
  // One compound shared by all the bodies, so it must outlive them and be filled before the first
  // car computes its inertia.
  btCompoundShape chassis;
  std::unique_ptr<btDefaultMotionState> groundMotion;
  std::unique_ptr<btRigidBody> ground;
  btDefaultVehicleRaycaster raycaster{&world};
  // Declared in order of dependence: destruction runs backwards, so the vehicle goes before the
  // body it drives and the body before its motion state.
  struct Car {
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };
  // Growing the vector moves the Car structs but not the objects they own, so the pointers Bullet
  // holds stay valid.
  std::vector<Car> cars;
  BulletTrack() {
    world.setGravity(btVector3(0, -9.81f, 0));
    groundMotion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground = std::make_unique<btRigidBody>(0, groundMotion.get(), &groundShape);
    world.addRigidBody(ground.get());
    // Lifts the box 0.25 above the body origin, which Bullet treats as the centre of mass, keeping
    // the mass low in the chassis.
    chassis.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.25f, 0)), &chassisShape);
  }
  // Takes each vehicle out before its body, and everything out before the members are destroyed,
  // because the world outlives the cars and would otherwise touch freed bodies.
  ~BulletTrack() {
    for (Car& c : cars) {
      world.removeAction(c.vehicle.get());
      world.removeRigidBody(c.body.get());
    }
    world.removeRigidBody(ground.get());
  }
  void car(btVector3 at) {
    Car c;
    const float mass = 1200;
    btVector3 inertia;
    chassis.calculateLocalInertia(mass, inertia);
    c.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at));
    c.body = std::make_unique<btRigidBody>(mass, c.motion.get(), &chassis, inertia);
    world.addRigidBody(c.body.get());
    btRaycastVehicle::btVehicleTuning tuning;
    c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), &raycaster);
    c.vehicle->setCoordinateSystem(0, 1, 2);
    // As an action, the vehicle is updated by the world inside each step, so nobody has to call it
    // separately.
    world.addAction(c.vehicle.get());
    const btVector3 mounts[4] = {{-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}, {-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
      // The wheel ray reaches 0.25 + 0.35 = 0.6 below a mount 0.3 above the origin. A car created
      // at y = 0.6 therefore starts with its tyres 0.3 off the ground and drops during the
      // settling steps.
      btWheelInfo& w = c.vehicle->addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.25f, 0.35f, tuning, i < 2);
      w.m_suspensionStiffness = 30;
      w.m_wheelsDampingRelaxation = 2.3f;
      w.m_wheelsDampingCompression = 4.4f;
      w.m_frictionSlip = 1.5f;
    }
    cars.push_back(std::move(c));
  }
  // The time passed equals the fixed step, so each call performs one step and leaves no remainder.
  void step() { world.stepSimulation(0.02f, 1, 0.02f); }
};

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool driven = state.range(1) != 0;
  BulletTrack t;
  for (int i = 0; i < n; ++i) t.car(btVector3(-45.0f + 10.0f * (i % 10), 0.6f, -60.0f + 8.0f * (i / 10)));
  for (int i = 0; i < 100; ++i) t.step();
  btRaycastVehicle& lead = *t.cars[0].vehicle;
  for (auto _ : state) {
    // Indices 2 and 3 are the rear wheels. The force is set only in the timed loop, so the
    // settling steps run without it.
    if (driven) {
      lead.applyEngineForce(2000, 2);
      lead.applyEngineForce(2000, 3);
    }
    t.step();
    btRigidBody& body = *t.cars[0].body;
    if (body.getWorldTransform().getOrigin().z() > 80) {
      // Works on a copy of the transform and writes it back; the velocity is left alone, so the
      // car carries on at the same speed.
      btTransform back = body.getWorldTransform();
      back.getOrigin() -= btVector3(0, 0, 150);
      body.setWorldTransform(back);
    }
  }
  state.counters["cars"] = n;
  state.counters["per_car_us"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletRaycastVehicleStep)->Args({1, 1})->Args({1, 0})->Args({50, 0})->Unit(benchmark::kMicrosecond);

// Full throttle from rest: the time to 100 km/h and the top speed over 60 s (game
// seconds, not wall time; the benchmark's own time is the cost of the run).
void BM_StandardCarAcceleration(benchmark::State& state) {
  // Kept outside the loop for the counters below; -1 reports that 100 km/h was never reached.
  double zeroTo100 = -1, top = 0;
  for (auto _ : state) {
    Track t;
    game::VehicleControl& car = t.car({0, 0.6f, -60});
    // One second of game time at rest, so the drop onto the wheels is over before the throttle
    // goes on.
    t.steps(50);
    car.entity().add<FullThrottle>();
    zeroTo100 = -1;
    top = 0;
    // 3000 frames of 0.02 s make the 60 s.
    for (int i = 0; i < 3000; ++i) {
      t.steps(1);
      const double kmh = car.rigid->velocity().length() * 3.6;
      // Frame i has already run, hence i + 1: a crossing at i = 499 gives 10 s. The test for a
      // negative value keeps only the first crossing.
      if (zeroTo100 < 0 && kmh >= 100) zeroTo100 = (i + 1) * 0.02;
      top = std::max(top, kmh);
      engine::Transform& tr = car.transform();
      if (tr.position().z > 80) tr.setPosition(tr.position() - Vec3{0, 0, 150});
    }
  }
  state.counters["zero_to_100_kmh_s"] = zeroTo100;
  state.counters["top_speed_kmh"] = top;
}
// The results are in game time, so one run is enough; without this the library could repeat the
// whole minute.
BENCHMARK(BM_StandardCarAcceleration)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
