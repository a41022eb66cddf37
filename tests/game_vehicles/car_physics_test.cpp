// The car as a body: coasting against its drag, dirt drag, standing still when parked,
// crash sounds from the collision impulse and the spark effect it owns.
#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "tests/game_vehicles/car_fixture.h"

namespace game::testing {
namespace {

using engine::Vec3;

// Speed after `steps` of nothing but the drag rule v ← v / (1 + drag · Δt).
float dragOnly(float v, float drag, int steps) { return v / std::pow(1 + drag * 0.02f, static_cast<float>(steps)); }

TEST_F(CarScene, ACoastingCarSlowsByItsDragAndMoreOnDirt) {
  struct Case {
    const char* what;
    bool dirt;
    float drag;
  } cases[] = {{"asphalt", false, 0.02f}, {"dirt", true, 0.02f + 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ground->tag = c.dirt ? "Dirt" : "Untagged";
    VehicleControl& car = settledCar();
    for (int i = 0; i < 5; ++i) {  // let the wheels take up the rolling speed
      body(car).setVelocity({0, 0, 20});
      frames(1);
    }
    EXPECT_FLOAT_EQ(body(car).drag, c.drag);
    const float v0 = body(car).velocity().z;
    frames(100);
    const float v = body(car).velocity().z;
    const float expected = dragOnly(v0, c.drag, 100);
    // Drag sets the pace: the spinning wheels carry a little momentum past it (their
    // inertia is about 3 % of the car's), the tyres' rolling losses take a little more.
    EXPECT_LT(v, expected + 0.05f * (v0 - expected) + 0.05f);
    EXPECT_GT(v, expected - 0.4f);
    world().destroy(car.entity());
    frames(1);
  }
}

TEST_F(CarScene, AParkedCarStaysPutForAMinute) {
  VehicleControl& car = settledCar();
  const Vec3 p0 = car.transform().position();
  const engine::Quat r0 = car.transform().rotation();
  frames(3000);
  EXPECT_LT(engine::distance(car.transform().position(), p0), 0.01f);
  EXPECT_GT(std::fabs(engine::dot(car.transform().rotation(), r0)), 0.99999f);
  EXPECT_LT(body(car).velocity().length(), 0.01f);
}

class CrashScene : public CarScene {
 protected:
  CrashScene() {
    engine::Entity& wall = world().create("Wall");
    wall.transform().setPosition({0, 1, 8});
    wall.add<engine::BoxCollider>().size = {20, 2, 1};
  }
  // Drives the car into the wall at `speed` m/s; returns what its collision carried.
  std::vector<engine::Collision> crashAt(VehicleControl& car, float speed) {
    auto& probe = car.entity().add<CollisionProbe>();
    for (int i = 0; i < 200 && probe.enters.empty(); ++i) {
      body(car).setVelocity({0, 0, speed});
      frames(1);
    }
    return probe.enters;
  }
};

TEST_F(CrashScene, CrashVolumeFollowsTheImpulse) {
  struct Case {
    float speed;  // m/s
    bool sound;
  } cases[] = {{3, false}, {6, true}, {15, true}, {40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    VehicleControl& car = settledCar();
    const auto enters = crashAt(car, c.speed);
    ASSERT_FALSE(enters.empty());
    engine::AudioSource& snd = *car.crashSound.get();
    EXPECT_EQ(snd.isPlaying(), c.sound);
    if (c.sound) {
      const float force = enters.front().impulse.length() / 0.02f;
      EXPECT_FLOAT_EQ(snd.volume, engine::clamp(force / 5000, 0.45f, 1.0f));
      EXPECT_TRUE(snd.clip == car.CrashEffects.crashSounds[0] || snd.clip == car.CrashEffects.crashSounds[1]);
    }
    world().destroy(car.entity());
    frames(1);
  }
}

TEST_F(CrashScene, AnEmptyCrashSlotPlaysNothing) {
  VehicleControl& car = settledCar([](VehicleControl& c) { c.CrashEffects.crashSounds = {engine::ClipRef{}}; });
  ASSERT_FALSE(crashAt(car, 15).empty());
  EXPECT_FALSE(car.crashSound->isPlaying());
  EXPECT_FALSE(car.crashSound->clip);
}

TEST_F(CrashScene, SparksPlayAtTheContactAndGoWithTheCar) {
  VehicleControl& car = settledCar();
  engine::Entity* sparks = car.sparkObject.get();
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->parent(), nullptr);  // not carried by the car...
  auto* effect = sparks->get<engine::ParticleSystem>();
  EXPECT_FALSE(effect->isPlaying());
  crashAt(car, 15);
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_NEAR(sparks->transform().position().z, 7.5f, 0.3f);
  frames(10);
  EXPECT_FALSE(effect->isPlaying());  // a short burst
  const engine::Ref<engine::Entity> kept = car.sparkObject;
  world().destroy(car.entity());  // ...but it goes with it
  frames(1);
  EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace game::testing
