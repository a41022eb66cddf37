// The physics components on entities, stepped through the engine's frame at 0.02 s.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
namespace {

// Writes down every collision and trigger callback it receives.
struct Recorder : Component {
  // Entries read kind:name in order of arrival, such as "enter:Ground", "exit:Bumper+body" or
  // "texit:Ball". The +body suffix means the other side has a Rigidbody.
  std::vector<std::string> seen;
  // Optional hook run from onTriggerEnter after the entry is stored, so a test can change the
  // scene in the middle of event delivery.
  std::function<void(Component&)> onEnter;
  void note(const char* what, const Collision& c) {
    seen.push_back(std::string(what) + ":" + (c.entity ? c.entity->name : "?") + (c.rigidbody ? "+body" : ""));
  }
  void onCollisionEnter(const Collision& c) override { note("enter", c); }
  void onCollisionExit(const Collision& c) override { note("exit", c); }
  void onTriggerEnter(Component& other) override {
    seen.push_back("tenter:" + other.entity().name);
    if (onEnter) onEnter(other);
  }
  void onTriggerExit(Component& other) override { seen.push_back("texit:" + other.entity().name); }
  // Matches whole strings, so "enter:Ground" counts neither "tenter:Ground" nor
  // "enter:Ground+body".
  int count(const std::string& what) const { return static_cast<int>(std::count(seen.begin(), seen.end(), what)); }
};

// Member order matters: `world` is a reference taken from `engine`, so `engine` has to be built
// first. The ground is 1 m thick and centred at y = -0.5, which puts its top at y = 0.
struct PhysicsScene : ::testing::Test {
  Engine engine;
  PhysicsSystem physics;
  World& world = engine.world();
  Entity* ground = nullptr;
  PhysicsScene() {
    engine.addSystem(&physics);
    ground = &world.create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->add<BoxCollider>().size = {200, 1, 200};
  }
  // `physics` is declared after `engine` and so is destroyed before it; taking it out here keeps
  // the engine from holding a pointer to a dead system.
  ~PhysicsScene() override { engine.removeSystem(&physics); }
  // At 0.02 s a frame, 50 frames are one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }
  Entity& crate(const std::string& name, Vec3 at) {
    Entity& e = world.create(name);
    e.transform().setPosition(at);
    e.add<Rigidbody>();
    e.add<BoxCollider>();
    return e;
  }
};

TEST_F(PhysicsScene, DroppedEntityFallsAndRestsOnTheGround) {
  Entity& box = crate("Crate", {0, 10, 0});
  frames(50);
  // One second of free fall. The tolerance covers stepping: adding the updated speed in each of 50
  // steps gives 9.81 * 0.0004 * 1275 = 5.00 m rather than the exact 4.905.
  EXPECT_NEAR(box.transform().position().y, 10 - 0.5f * 9.81f * 1.0f, 0.15f);
  EXPECT_NEAR(box.get<Rigidbody>()->velocity().y, -9.81f, 0.05f);
  frames(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsScene, CollisionsReachTheColliderEntityAndTheBodyEntity) {
  Entity& car = world.create("Car");
  car.transform().setPosition({0, 3, 0});
  car.add<Rigidbody>().mass = 100;
  Recorder& carSeen = car.add<Recorder>();
  Entity& bumper = world.create("Bumper", &car);
  bumper.transform().setLocalPosition({0, -0.5f, 0});
  bumper.add<BoxCollider>().size = {2, 0.5f, 4};
  Recorder& bumperSeen = bumper.add<Recorder>();
  Recorder& groundSeen = ground->add<Recorder>();
  groundSeen.setEnabled(false);  // callbacks still reach a disabled component
  frames(100);
  // The bumper has the collider and the car has the body, so both hear the landing, while the
  // ground's entry names the collider's entity, Bumper, and not Car.
  EXPECT_EQ(carSeen.count("enter:Ground"), 1);
  EXPECT_EQ(bumperSeen.count("enter:Ground"), 1);
  EXPECT_EQ(groundSeen.count("enter:Bumper+body"), 1);
  // The collider hangs 0.5 below the body entity: it lands with the bumper's bottom on the ground.
  EXPECT_NEAR(car.transform().position().y, 0.75f, 0.03f);
  EXPECT_NEAR(bumper.transform().position().y, 0.25f, 0.03f);

  car.get<Rigidbody>()->setVelocity({0, 6, 0});
  frames(5);
  EXPECT_EQ(carSeen.count("exit:Ground"), 1);
  EXPECT_EQ(groundSeen.count("exit:Bumper+body"), 1);
}

TEST_F(PhysicsScene, TriggerZoneHearsEnterAndExitOnceAndInactiveEntitiesHearNothing) {
  Entity& zone = world.create("Zone");
  zone.transform().setPosition({0, 5, 0});
  zone.add<BoxCollider>().isTrigger = true;  // noticed before the next step
  Recorder& zoneSeen = zone.add<Recorder>();
  Entity& ball = crate("Ball", {0, 8, 0});
  Recorder& ballSeen = ball.add<Recorder>();
  // The ball drops from 8 to rest at 0.5 and crosses the zone's span of 4.5 to 5.5 on the way,
  // hence one enter and one exit.
  frames(150);
  EXPECT_EQ(zoneSeen.count("tenter:Ball"), 1);
  EXPECT_EQ(zoneSeen.count("texit:Ball"), 1);
  EXPECT_EQ(ballSeen.count("tenter:Zone"), 1);

  zone.setActive(false);
  ball.transform().setPosition({0, 8, 0});
  frames(150);
  EXPECT_EQ(zoneSeen.count("tenter:Ball"), 1);  // nothing more while inactive
}

TEST_F(PhysicsScene, ColliderDisabledByAnEarlierCallbackGetsNoMoreEvents) {
  Entity& zone = world.create("Zone");
  zone.transform().setPosition({0, 0.5f, 0});
  BoxCollider& zc = zone.add<BoxCollider>();
  zc.size = {6, 2, 6};
  zc.isTrigger = true;
  Recorder& zoneSeen = zone.add<Recorder>();
  Entity& a = crate("A", {-1, 0.5f, 0});
  Entity& b = crate("B", {1, 0.5f, 0});
  Recorder& aSeen = a.add<Recorder>();
  Recorder& bSeen = b.add<Recorder>();
  // Whichever crate the zone hears first, the zone switches the other one's collider off.
  zoneSeen.onEnter = [&](Component& other) {
    // Both crates overlap the zone in the first step, so the rival's events belong to the same
    // step in which its collider is switched off. They must be dropped for the zone and for the
    // rival alike, which makes each sum below 1.
    Entity& rival = &other.entity() == &a ? b : a;
    rival.get<BoxCollider>()->setEnabled(false);
  };
  frames(1);
  EXPECT_EQ(zoneSeen.count("tenter:A") + zoneSeen.count("tenter:B"), 1);
  EXPECT_EQ(aSeen.count("tenter:Zone") + bSeen.count("tenter:Zone"), 1);
}

struct ShapeCase {
  // Becomes the suffix of the test's name, so it has to be unique within the table and made of
  // letters, digits or underscores.
  const char* name;
  std::function<void(Entity&)> add;
  Vec3 scale;
  float restHeight;  // of the entity's origin, resting on the ground
};

// PhysicsScene already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ScaledShapeTest : public PhysicsScene, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ScaledShapeTest, RestsOnTheGroundAtItsScaledSize) {
  Entity& e = world.create("Shape");
  e.transform().setPosition({0, 4, 0});
  e.transform().setLocalScale(GetParam().scale);
  // With rotation locked the shape cannot tip over, so its resting height depends on its scaled
  // size alone.
  e.add<Rigidbody>().freezeRotation = kLockAll;
  GetParam().add(e);
  frames(200);
  EXPECT_NEAR(e.transform().position().y, GetParam().restHeight, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScaledShapeTest,
    ::testing::Values(
        ShapeCase{"BoxTallScale", [](Entity& e) { e.add<BoxCollider>(); }, {1, 3, 1}, 1.5f},
        ShapeCase{"SphereTakesTheLargestAxis", [](Entity& e) { e.add<SphereCollider>(); }, {2, 1, 1}, 1.0f},
        ShapeCase{"CapsuleUpright", [](Entity& e) { e.add<CapsuleCollider>(); }, {1, 2, 1}, 2.0f},
        ShapeCase{"CapsuleLyingAlongX",
                  [](Entity& e) { e.add<CapsuleCollider>().direction = 0; }, {1, 1, 1}, 0.5f},
        ShapeCase{"BoxCentreOffsetScaled", [](Entity& e) { e.add<BoxCollider>().center = {0, -1, 0}; }, {1, 2, 1}, 3.0f},
        ShapeCase{"ConvexMesh",
                  [](Entity& e) {
                    MeshCollider& m = e.add<MeshCollider>();
                    m.vertices = {{-1, -0.25f, -1}, {1, -0.25f, -1}, {1, -0.25f, 1}, {-1, -0.25f, 1}, {0, 0.75f, 0}};
                    m.convex = true;
                  },
                  {1, 1, 1}, 0.25f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsScene, StaticColliderFollowsItsEntity) {
  Entity& shelf = world.create("Shelf");
  shelf.transform().setPosition({0, 2, 0});
  shelf.add<BoxCollider>().size = {2, 0.2f, 2};
  // The shelf's top is at 2 + 0.1 = 2.1, so the crate rests at 2.6; starting 1 cm above lets it
  // settle and fall asleep within the 3 s.
  Entity& box = crate("Crate", {0, 2.61f, 0});
  frames(150);
  EXPECT_NEAR(box.transform().position().y, 2.6f, 0.03f);
  // Sleep is the case under test: moving a static collider away has to wake the body that rested
  // on it.
  EXPECT_TRUE(box.get<Rigidbody>()->isSleeping());
  shelf.transform().setPosition({10, 2, 0});  // the shelf goes: the sleeping crate falls
  frames(100);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsScene, StaticColliderFollowsAMovedParent) {
  Entity& rack = world.create("Rack");
  Entity& shelf = world.create("Shelf", &rack);
  shelf.transform().setLocalPosition({0, 2, 0});
  shelf.add<BoxCollider>().size = {2, 0.2f, 2};
  Entity& box = crate("Crate", {0, 2.61f, 0});
  frames(150);
  EXPECT_NEAR(box.transform().position().y, 2.6f, 0.03f);
  rack.transform().setPosition({10, 0, 0});  // only the parent moves: the shelf goes with it
  frames(100);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsScene, MovingTheTransformTeleportsTheBody) {
  Entity& box = crate("Crate", {0, 0.5f, 0});
  frames(20);
  box.transform().setPosition({10, 4, 0});
  // One frame carries the transform's move to the body. Gravity takes only about 4 mm off the
  // height in that frame, well inside the 3.9 bound.
  frames(1);
  EXPECT_NEAR(box.get<Rigidbody>()->position().x, 10.0f, 1e-4f);
  EXPECT_GT(box.transform().position().y, 3.9f);
  frames(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(box.transform().position().x, 10.0f, 0.01f);
}

TEST_F(PhysicsScene, InactiveBodyStopsAndComesBackWhereItWas) {
  Entity& box = crate("Crate", {0, 20, 0});
  frames(10);
  const float y = box.transform().position().y;
  box.setActive(false);
  frames(50);
  EXPECT_FLOAT_EQ(box.transform().position().y, y);
  box.setActive(true);
  frames(1);
  EXPECT_LT(box.transform().position().y, y);
  // Time spent inactive must not be made up. One frame moves the box about 4 cm at the 2 m/s it
  // had, or 4 mm from rest; catching up on 50 frames would take it metres down.
  EXPECT_GT(box.transform().position().y, y - 0.2f);
}

TEST_F(PhysicsScene, RemovingTheRigidbodyLeavesItsCollidersStatic) {
  Entity& box = crate("Crate", {0, 3, 0});
  frames(10);
  world.destroy(*box.get<Rigidbody>());
  frames(1);
  EXPECT_EQ(box.get<Rigidbody>(), nullptr);
  EXPECT_EQ(box.get<BoxCollider>()->attachedRigidbody(), nullptr);
  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity.get(), &box);
  // The crate's top is near 3.3 when its body goes; had the collider gone too, the ray would
  // report the ground at y = 0.
  EXPECT_GT(hit->point.y, 2.0f);
}

TEST_F(PhysicsScene, QueriesNameComponentsAndLeaveTheCasterOut) {
  Entity& box = crate("Crate", {0, 0.5f, 0});
  frames(5);
  auto hit = physics.raycast({0, 0.5f, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity.get(), &box);
  EXPECT_EQ(hit->collider.get(), box.get<BoxCollider>());
  EXPECT_EQ(hit->rigidbody.get(), box.get<Rigidbody>());
  PhysicsQuery q;
  q.ignore = &box;
  EXPECT_FALSE(physics.raycast({0, 0.5f, -5}, {0, 0, 1}, 10, q));
  hit = physics.raycast({0, 0.2f, 0}, {0, -1, 0}, 10, q);  // from inside the crate, down
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity.get(), ground);
  box.layer = 9;
  // The frame lets the changed layer reach the physics side. Resetting `q` then drops `ignore`, so
  // the mask alone must hide the crate.
  frames(1);
  q = {};
  q.layerMask = ~(1u << 9);
  EXPECT_FALSE(physics.raycast({0, 0.5f, -5}, {0, 0, 1}, 10, q));
  EXPECT_EQ(physics.overlapSphere({0, 0.5f, 0}, 0.3f).size(), 1u);
}

TEST_F(PhysicsScene, CharacterControllerWalksAndATransformTeleportSticks) {
  Entity& player = world.create("Player");
  player.transform().setPosition({0, 0.02f, 0});
  CharacterController& cc = player.add<CharacterController>();
  cc.center = {0, 1, 0};  // set after creation: the next move rebuilds the capsule
  for (int i = 0; i < 10; ++i) {
    // The small downward part presses the capsule onto the ground so that isGrounded holds; ten
    // moves of 0.1 add up to x = 1.0.
    cc.move({0.1f, -0.1f, 0});
    frames(1);
  }
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(player.transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(player.transform().position().y, 0.0f, 0.02f);
  player.transform().setPosition({30, 0.02f, 5});
  // No frame runs between the teleport and this move, so move itself has to pick up the new
  // transform position.
  cc.move({0, 0, 0.1f});
  EXPECT_NEAR(player.transform().position().x, 30.0f, 1e-4f);
  EXPECT_NEAR(player.transform().position().z, 5.1f, 1e-3f);

  // Walking into a pickup zone: both sides hear it, the player's side naming the zone.
  Entity& zone = world.create("Pickup");
  zone.transform().setPosition({30, 1, 8});
  zone.add<BoxCollider>().isTrigger = true;
  Recorder& zoneSeen = zone.add<Recorder>();
  Recorder& playerSeen = player.add<Recorder>();
  // 40 moves of 0.1 go from z = 5.1 to 9.1, right through the zone's span of 7.5 to 8.5.
  for (int i = 0; i < 40; ++i) {
    cc.move({0, -0.1f, 0.1f});
    frames(1);
  }
  EXPECT_EQ(zoneSeen.count("tenter:Player"), 1);
  EXPECT_EQ(zoneSeen.count("texit:Player"), 1);
  EXPECT_EQ(playerSeen.count("tenter:Pickup"), 1);
}

TEST_F(PhysicsScene, CarOnWheelCollidersDrivesAndReadsTheGroundTag) {
  ground->tag = "Dirt";
  Entity& car = world.create("Car");
  car.transform().setPosition({0, 1, 0});
  Rigidbody& rb = car.add<Rigidbody>();
  rb.mass = 1200;
  rb.drag = 0.05f;
  BoxCollider& body = car.add<BoxCollider>();
  body.size = {1.8f, 0.6f, 4};
  body.center = {0, 0.3f, 0};
  body.refresh();  // now, so that the centre of mass below is set on the finished body
  rb.setCenterOfMass({0, 0.1f, 0});
  std::vector<WheelCollider*> wheels;
  // Front pair first, then rear, so wheels[2] and wheels[3] are the driven rear ones.
  const Vec3 mounts[4] = {{-0.8f, 0.1f, 1.4f}, {0.8f, 0.1f, 1.4f}, {-0.8f, 0.1f, -1.4f}, {0.8f, 0.1f, -1.4f}};
  for (const Vec3& m : mounts) {
    Entity& w = world.create("Wheel", &car);
    w.transform().setLocalPosition(m);
    WheelCollider& wc = w.add<WheelCollider>();
    wc.radius = 0.35f;
    wheels.push_back(&wc);
  }
  wheels[0]->configureVehicleSubsteps(5, 12, 15);
  frames(100);
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_EQ(hit.entity.get(), ground);
    EXPECT_EQ(hit.entity->tag, "Dirt");
    // The mounts are symmetric about the centre of mass, so each wheel carries a quarter: 1200 / 4
    // = 300.
    EXPECT_NEAR(w->sprungMass(), 300.0f, 1.0f);
  }
  const float z0 = car.transform().position().z;
  for (int i = 0; i < 150; ++i) {
    wheels[2]->motorTorque = wheels[3]->motorTorque = 500;
    frames(1);
  }
  // Two wheels at 500 N·m on a 0.35 m radius push with about 2860 N, or 2.4 m/s² for 1200 kg. In 3
  // s that is over 10 m, so 5 leaves room for drag and slip.
  EXPECT_GT(car.transform().position().z, z0 + 5.0f);
  EXPECT_GT(wheels[2]->rpm(), 50.0f);
  Vec3 p;
  Quat r;
  wheels[0]->getWorldPose(p, r);
  EXPECT_NEAR(p.y, 0.35f, 0.03f);
  EXPECT_NEAR(p.z, car.transform().position().z + 1.4f, 0.05f);

  // Lifted off the ground, a wheel reads no contact and an all-zero hit.
  car.transform().setPosition({0, 10, 0});
  frames(2);
  WheelHit air;
  // Preset to a non-zero value, so the zero below shows that a miss overwrites the hit.
  air.forwardSlip = 5;
  EXPECT_FALSE(wheels[0]->getGroundHit(air));
  EXPECT_FALSE(wheels[0]->isGrounded());
  EXPECT_EQ(air.forwardSlip, 0.0f);
  EXPECT_EQ(air.force, 0.0f);
  EXPECT_FALSE(air.entity);
}

}  // namespace
}  // namespace engine
