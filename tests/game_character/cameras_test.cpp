// The orbit and follow rigs.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "game/character/cam.h"
#include "game/character/camera_segue.h"

namespace game {
namespace {

using engine::Vec3;

// Base of the camera tests: a target and a camera in an otherwise empty world, with physics
// running for the wall test.
struct Rig : ::testing::Test {
  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::World& world = engine.world();
  engine::Entity& target = world.create("Target");
  engine::Entity& camera = world.create("Camera");
  Rig() { engine.addSystem(&physics); }
  // physics is declared after engine and so is destroyed first; the engine has to let go of it
  // before that.
  ~Rig() override { engine.removeSystem(&physics); }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // Presses for one frame and releases for another. Without the released frame, two taps in a row
  // would look like one held key.
  void tap(const char* key) {
    engine.input.setKey(key, true);
    frames(1);
    engine.input.setKey(key, false);
    frames(1);
  }
};

struct TiltCase {
  float axis;
  float seconds;
  float tilt;
};

class OrbitTilt : public Rig, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(OrbitTilt, DraggingStopsAtTheLimits) {
  Cam& cam = camera.add<Cam>();
  cam.player = target.ref();
  engine.input.setAxis("Vertical2", GetParam().axis);
  // Seconds become frames at the default 60 per second: 0.5 gives 30 frames.
  frames(static_cast<int>(GetParam().seconds * 60));
  EXPECT_NEAR(cam.tilt, GetParam().tilt, 1e-3f);
}

// Tilt starts at 15 and moves 60 degrees per second. Three seconds of full stick would add 180 but
// stop at 60, and pulling the other way stays at 15. Half stick for half a second gives 15 + 0.5 *
// 0.5 * 60 = 30.
INSTANTIATE_TEST_SUITE_P(Table, OrbitTilt,
                         ::testing::Values(TiltCase{1, 3, 60}, TiltCase{-1, 3, 15}, TiltCase{0.5f, 0.5f, 15 + 0.5f * 0.5f * 60},
                                           TiltCase{0, 1, 15}));

TEST_F(Rig, OrbitCircleslTheTargetAtItsDistanceAndHeight) {
  Cam& cam = camera.add<Cam>();
  cam.player = target.ref();
  EXPECT_FLOAT_EQ(cam.velocidadeHorizontal, 100);
  EXPECT_FLOAT_EQ(cam.velocidadeVertical, 60);
  target.transform().setPosition({10, 0, 20});
  engine.input.setAxis("Horizontal2", 1);
  // Half a second at 100 degrees per second is 50, and a positive axis lowers the heading, hence
  // -50.
  frames(30);
  EXPECT_NEAR(cam.heading, -50, 0.01f);
  // The expected place is worked out from the camera's own forward: 5 back from the target and 1.3
  // up. It therefore holds for whatever tilt and heading the rig has.
  const Vec3 expected = Vec3{10, 0, 20} - camera.transform().forward() * 5 + Vec3{0, 1.3f, 0};
  EXPECT_LT(engine::distance(camera.transform().position(), expected), 1e-3f);
  // The camera follows the target when it moves.
  engine.input.setAxis("Horizontal2", 0);
  target.transform().setPosition({-5, 2, 0});
  frames(1);
  EXPECT_LT(engine::distance(camera.transform().position(), Vec3{-5, 2, 0} - camera.transform().forward() * 5 + Vec3{0, 1.3f, 0}), 1e-3f);
}

TEST_F(Rig, OrbitPresetsCycleWithC) {
  Cam& cam = camera.add<Cam>();
  cam.player = target.ref();
  // Gives the rig one frame before the first key press.
  frames(1);
  // The rig starts at distance 5, so the first press gives 7, the second 2.5, the third 5 again,
  // and the fourth shows the cycle wrapping.
  const struct { float dist, height; } presets[] = {{7, 1.3f}, {2.5f, 1.9f}, {5, 1.3f}, {7, 1.3f}};
  for (const auto& p : presets) {
    tap("c");
    EXPECT_FLOAT_EQ(cam.camDist, p.dist);
    EXPECT_FLOAT_EQ(cam.playerHeight, p.height);
  }
}

// Adds a head to look at and three camera slots. These are children of the target, so they move
// along with it and the camera has to catch up.
struct Follow : Rig {
  CameraSegue* segue = nullptr;
  engine::Entity* head = nullptr;
  Follow() {
    head = &world.create("Head", &target);
    head->transform().setLocalPosition({0, 1.6f, 0});
    segue = &camera.add<CameraSegue>();
    segue->cabecao = head->ref();
    const Vec3 slots[] = {{0, 2.4f, -4.5f}, {0, 3.5f, -7}, {0.8f, 1.9f, -2.6f}};
    for (const Vec3& s : slots) {
      engine::Entity& e = world.create("Slot", &target);
      e.transform().setLocalPosition(s);
      // The order of pushing matters: segue->id is an index into this list.
      segue->pos.push_back(e.ref());
    }
  }
};

TEST_F(Follow, GlidesToTheSlotAndLooksAtTheHead) {
  frames(180);
  EXPECT_LT(engine::distance(camera.transform().position(), {0, 2.4f, -4.5f}), 0.01f);
  const Vec3 toHead = (head->transform().position() - camera.transform().position()).normalized();
  // A dot product above 0.999 allows about 2.6 degrees off the line to the head.
  EXPECT_GT(engine::dot(camera.transform().forward(), toHead), 0.999f);
  // It trails the character: half a second after a jump forward it is on its way, not there.
  target.transform().setPosition({0, 0, 10});
  frames(30);
  // The target moved to z 10, so the slot 4.5 behind it is now at z 5.5. The camera started 10
  // metres short of that, and the two bounds say it has moved but not arrived.
  const float left = engine::distance(camera.transform().position(), {0, 2.4f, 5.5f});
  EXPECT_GT(left, 1.0f);
  EXPECT_LT(left, 10.0f);
  frames(240);
  EXPECT_LT(engine::distance(camera.transform().position(), {0, 2.4f, 5.5f}), 0.01f);
}

// The wall stands between the head and the slot at z -4.5. It is 0.4 thick around z -3, so the
// face towards the character is at -3 + 0.2 = -2.8.
TEST_F(Follow, StopsInFrontOfAWall) {
  engine::Entity& wall = world.create("Wall");
  wall.transform().setPosition({0, 2, -3});
  wall.add<engine::BoxCollider>().size = {6, 6, 0.4f};
  frames(240);
  EXPECT_NEAR(camera.transform().position().z, -2.8f, 0.05f);  // on the wall's near face
}

TEST_F(Follow, CSwitchesTheSlot) {
  tap("c");
  EXPECT_EQ(segue->id, 1);
  frames(300);
  EXPECT_LT(engine::distance(camera.transform().position(), {0, 3.5f, -7}), 0.01f);
  tap("c");
  // With three slots the second and third taps go to 2 and then back round to 0.
  tap("c");
  EXPECT_EQ(segue->id, 0);
}

}  // namespace
}  // namespace game
