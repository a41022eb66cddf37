// Physics cost per car per step: the same 1200 kg chassis on our physics wheels and on
// Bullet's own ray-cast vehicle, alone and fifty at a time, all driving in circles or one
// driving among parked ones. Counters report the time per car per step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using namespace engine;

// The step length handed to Bullet in BulletCars::drive; OwnCars calls a step that takes no
// length.
constexpr float kDt = 0.02f;
// Front wheels first, at z = +1.4, then the rear pair. Both drive methods rely on this order:
// indices 0 and 1 steer, 2 and 3 get the motor.
const Vec3 kMounts[4] = {{-0.8f, 0.1f, 1.4f}, {0.8f, 0.1f, 1.4f}, {-0.8f, 0.1f, -1.4f}, {0.8f, 0.1f, -1.4f}};

// Rows of ten, 12 apart, so car 23 stands at x = 36, z = 24. The height of 1 lets the cars drop
// onto the ground, whose top is at y = 0.
Vec3 slot(int i) { return {static_cast<float>(i % 10) * 12.0f, 1.0f, static_cast<float>(i / 10) * 12.0f}; }

struct OwnCars {
  PhysicsWorld world;
  // Wheel ids per car, in kMounts order; a car's position in the vector decides whether it drives.
  std::vector<std::array<WheelId, 4>> cars;
  explicit OwnCars(int n) {
    ColliderSettings g;
    g.shape = ColliderShape::box({400, 2, 400});
    g.center = {0, -1, 0};
    world.addCollider({}, g);
    for (int i = 0; i < n; ++i) {
      BodySettings s;
      s.mass = 1200;
      s.drag = 0.05f;
      const BodyId car = world.createBody(s, {slot(i), {}});
      ColliderSettings c;
      c.shape = ColliderShape::box({1.8f, 0.6f, 4.0f});
      c.center = {0, 0.3f, 0};
      world.addCollider(car, c);
      // The box centre is at 0.3 and the centre of mass at 0.1, which gives the 0.2 offset that
      // BulletCars copies.
      world.setCenterOfMass(car, {0, 0.1f, 0});
      std::array<WheelId, 4> w;
      for (int k = 0; k < 4; ++k) {
        WheelSettings ws;
        ws.center = kMounts[k];
        ws.radius = 0.35f;
        ws.forwardFriction = {0.2f, 1, 0.8f, 0.5f, 3};
        ws.sidewaysFriction = {0.1f, 1, 0.5f, 0.75f, 3};
        w[k] = world.addWheel(car, ws);
      }
      world.setWheelSubsteps(car, {5, 12, 15});  // the game's car setting
      cars.push_back(w);
    }
  }
  // Writes the inputs of every wheel, zeros for parked cars included, then advances the world one
  // step. The first `driving` cars hold a constant steer angle, which is what makes them circle.
  void drive(int driving) {
    for (int i = 0; i < static_cast<int>(cars.size()); ++i) {
      for (int k = 0; k < 4; ++k) {
        WheelInput* in = world.wheelInput(cars[i][k]);
        in->motorTorque = i < driving && k >= 2 ? 300.0f : 0.0f;
        in->steerAngle = i < driving && k < 2 ? 15.0f : 0.0f;
      }
    }
    world.step();
  }
};

// Bullet keeps raw pointers to everything here, so declaration order matters: members die in
// reverse, the vehicles before their bodies, the bodies before their motion states, and the world
// after all of them.
struct BulletCars {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet boxes take half extents, so this is the same 400 x 2 x 400 slab as in OwnCars.
  btBoxShape groundShape{btVector3(200, 1, 200)};
  btDefaultMotionState groundMotion{btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0))};
  std::unique_ptr<btRigidBody> ground;
  btBoxShape chassisShape{btVector3(0.9f, 0.3f, 2.0f)};
  btCompoundShape compound;
  btDefaultVehicleRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  explicit BulletCars(int n) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Mass 0 makes the body static.
    ground = std::make_unique<btRigidBody>(0, &groundMotion, &groundShape);
    world.addRigidBody(ground.get());
    // The box sits 0.2 above the centre of mass, as on our chassis.
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0)), &chassisShape);
    btVector3 inertia;
    // Must follow addChildShape, since the inertia comes from the compound's children. One result
    // serves all cars because they share the shape.
    compound.calculateLocalInertia(1200, inertia);
    for (int i = 0; i < n; ++i) {
      const Vec3 p = slot(i);
      // A Bullet body's origin is its centre of mass, 0.1 above the chassis origin used by
      // OwnCars. The slot height of 1 becomes 1.1 here, and the mounts below drop by the same 0.1.
      motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + 0.1f, p.z))));
      bodies.push_back(std::make_unique<btRigidBody>(1200, motions.back().get(), &compound, inertia));
      btRigidBody* body = bodies.back().get();
      body->setDamping(0.05f, 0.05f);
      world.addRigidBody(body);
      vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, body, &raycaster));
      btRaycastVehicle* v = vehicles.back().get();
      v->setCoordinateSystem(0, 1, 2);
      world.addVehicle(v);
      for (int k = 0; k < 4; ++k) {
        const Vec3 m = kMounts[k];
        // The reference points into the vehicle's own wheel array, which the next addWheel may
        // move, so the wheel is tuned before the loop goes on.
        btWheelInfo& w = v->addWheel(btVector3(m.x, m.y - 0.1f, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f,
                                     tuning, k < 2);
        w.m_suspensionStiffness = 30;
        w.m_wheelsDampingRelaxation = 2.3f;
        w.m_wheelsDampingCompression = 4.4f;
        w.m_frictionSlip = 1.5f;
        w.m_rollInfluence = 0.1f;
      }
    }
  }
  // Unregisters everything while it is still alive; otherwise the world, destroyed last, would
  // reach bodies already freed. Vehicles go first because they act on the bodies.
  ~BulletCars() {
    for (auto& v : vehicles) world.removeVehicle(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(ground.get());
  }
  void drive(int driving) {
    for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
      btRaycastVehicle& v = *vehicles[i];
      for (int k = 0; k < 4; ++k) {
        v.applyEngineForce(i < driving && k >= 2 ? 850.0f : 0.0f, k);  // 300 N·m at 0.35 m
        // Bullet wants radians: 15 degrees is about 0.262. The sign is the opposite of the one
        // OwnCars passes.
        if (k < 2) v.setSteeringValue(i < driving ? -15.0f * SIMD_RADS_PER_DEG : 0.0f, k);
      }
    }
    // Zero substeps turns off Bullet's time accumulator, so each call runs exactly one step of
    // kDt.
    world.stepSimulation(kDt, 0, kDt);
  }
};

// Cars needs a constructor taking the number of cars and a drive(int) that advances one step.
// Building and settling happen before the timed loop.
template <class Cars>
void run(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const int driving = static_cast<int>(state.range(1));
  Cars world(cars);
  for (int i = 0; i < 150; ++i) world.drive(driving);  // settle; parked cars fall asleep
  for (auto _ : state) world.drive(driving);
  // Inverting the rate gives time / (cars x iterations): 50 cars at 100 µs a step report 2 µs.
  // Parked cars count too.
  state.counters["per_car_step"] = benchmark::Counter(cars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OwnWheels(benchmark::State& s) { run<OwnCars>(s); }
void BM_BulletVehicle(benchmark::State& s) { run<BulletCars>(s); }

// Arguments: cars, of which driving.
BENCHMARK(BM_OwnWheels)->Args({1, 1})->Args({50, 50})->Args({50, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletVehicle)->Args({1, 1})->Args({50, 50})->Args({50, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
