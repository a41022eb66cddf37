/*
 * Steps a physics world and checks the collision and trigger events each step leaves behind: their
 * phases, their contents and which side receives them. A touching pair is seen from both sides,
 * with self and other swapped. collisionsOf and triggersOf pick out one side's entries from the
 * last step only, so a test that counts phases has to call them after every step. Later tests
 * change colliders between steps or during delivery, where deliverable() tells whether an event
 * still counts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

class EventTest : public PhysicsTest {
 protected:
  // Events of the last step received by `self`.
  std::vector<CollisionEvent> collisionsOf(ColliderId self) const {
    std::vector<CollisionEvent> out;
    for (const CollisionEvent& e : world.collisionEvents()) {
      if (e.self == self) out.push_back(e);
    }
    return out;
  }
  std::vector<TriggerEvent> triggersOf(ColliderId self) const {
    std::vector<TriggerEvent> out;
    for (const TriggerEvent& e : world.triggerEvents()) {
      if (e.self == self) out.push_back(e);
    }
    return out;
  }
  ColliderId colliderOf(BodyId b) {
    ColliderSettings c;
    c.user = 42;
    return world.addCollider(b, c);
  }
  // An empty body id makes the collider static. `size` is the full edge length, so {2, 2, 2}
  // reaches 1 m each way from `at`.
  ColliderId staticTrigger(Vec3 at, Vec3 size) {
    ColliderSettings t;
    t.shape = ColliderShape::box(size);
    t.trigger = true;
    t.user = 7;
    return world.addCollider({}, t, {at, {}});
  }
};

TEST_F(EventTest, FallingBoxEntersStaysAndExitsWithImpulseAndNormals) {
  const BodyId b = world.createBody({}, {{0, 3, 0}, {}});
  const ColliderId c = colliderOf(b);
  // Grows only when the phase changes, so 120 steps shrink to Enter, Stay. An Exit or a second
  // Enter, as from a bounce, would lengthen the list and fail the comparison.
  std::vector<ContactPhase> phases;
  CollisionEvent enter;
  for (int i = 0; i < 120; ++i) {
    world.step();
    for (const CollisionEvent& e : collisionsOf(c)) {
      if (phases.empty() || phases.back() != e.phase) phases.push_back(e.phase);
      if (e.phase == ContactPhase::Enter) enter = e;
    }
  }
  ASSERT_EQ(phases, (std::vector<ContactPhase>{ContactPhase::Enter, ContactPhase::Stay}));
  EXPECT_EQ(enter.other, ground);
  EXPECT_EQ(enter.selfBody, b);
  EXPECT_FALSE(enter.otherBody);
  EXPECT_EQ(enter.selfUser, 42u);
  ASSERT_FALSE(enter.contacts.empty());
  for (const ContactPoint& p : enter.contacts) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the box
    EXPECT_NEAR(p.point.y, 0.0f, 0.1f);  // midway between the surfaces, which overlap on impact
  }
  // Falling 2.5 m gives about 7 m/s; a 1 kg box stopped by the ground takes about 7 N·s upward.
  EXPECT_GT(enter.impulse.y, 5.0f);
  EXPECT_NEAR(enter.relativeVelocity.y, 7.0f, 0.5f);  // the ground's velocity minus the box's

  // The ground sees the same pair with the normal the other way round.
  bool groundSaw = false;
  for (const CollisionEvent& e : collisionsOf(ground)) {
    groundSaw = e.other == c;
    ASSERT_FALSE(e.contacts.empty());
    EXPECT_NEAR(e.contacts[0].normal.y, -1.0f, 1e-3f);
  }
  EXPECT_TRUE(groundSaw);

  world.setVelocity(b, {0, 8, 0});
  bool exited = false;
  for (int i = 0; i < 10 && !exited; ++i) {
    world.step();
    for (const CollisionEvent& e : collisionsOf(c)) exited |= e.phase == ContactPhase::Exit && e.other == ground;
  }
  EXPECT_TRUE(exited);
}

TEST_F(EventTest, BodyPassingThroughTriggerEntersAndExitsOnce) {
  const ColliderId trig = staticTrigger({0, 5, 0}, {2, 2, 2});
  BodySettings s;
  s.useGravity = false;
  const BodyId b = world.createBody(s, {{-5, 5, 0}, {}});
  const ColliderId c = colliderOf(b);
  // Trigger and box overlap while the box centre is between x = -1.5 and 1.5 (half sizes 1 + 0.5).
  // At 5 m/s that lasts 0.6 s, long enough for the Stay events counted below.
  world.setVelocity(b, {5, 0, 0});
  int enters = 0, exits = 0, stays = 0, otherSide = 0;
  for (int i = 0; i < 100; ++i) {
    world.step();
    for (const TriggerEvent& e : triggersOf(trig)) {
      EXPECT_EQ(e.other, c);
      enters += e.phase == ContactPhase::Enter;
      exits += e.phase == ContactPhase::Exit;
      stays += e.phase == ContactPhase::Stay;
    }
    for (const TriggerEvent& e : triggersOf(c)) otherSide += e.phase != ContactPhase::Stay && e.other == trig;
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_GT(stays, 5);
  EXPECT_EQ(otherSide, 2);
  EXPECT_NEAR(world.velocity(b).x, 5.0f, 1e-4f);  // a trigger does not push
  EXPECT_TRUE(collisionsOf(c).empty());
}

TEST_F(EventTest, TriggerMovedOntoASleepingBodyFires) {
  const BodyId b = world.createBody({}, {{0, 0.5f, 0}, {}});
  const ColliderId c = colliderOf(b);
  steps(200);
  // The rest of the test depends on this: a sleeping body does not move, so the event has to come
  // from the trigger's own move.
  ASSERT_TRUE(world.sleeping(b));
  const ColliderId trig = staticTrigger({10, 0.5f, 0}, {1, 1, 1});
  steps(2);
  EXPECT_TRUE(triggersOf(trig).empty());
  world.setStaticPose(trig, {{0, 0.5f, 0}, {}});
  world.step();
  auto events = triggersOf(trig);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].phase, ContactPhase::Enter);
  EXPECT_EQ(events[0].other, c);
}

TEST_F(EventTest, TriggerSwitchedOnOverABodyFires) {
  const BodyId b = world.createBody({}, {{0, 0.5f, 0}, {}});
  colliderOf(b);
  steps(200);
  // Switched off before the first step that could report it. The zone also dips to y = -1, into
  // the ground, yet one event is expected later: a static trigger and the static ground make no
  // pair.
  const ColliderId trig = staticTrigger({0, 0.5f, 0}, {3, 3, 3});
  world.setEnabled(trig, false);
  steps(2);
  EXPECT_TRUE(triggersOf(trig).empty());
  world.setEnabled(trig, true);
  world.step();
  ASSERT_EQ(triggersOf(trig).size(), 1u);
  EXPECT_EQ(triggersOf(trig)[0].phase, ContactPhase::Enter);
}

TEST_F(EventTest, TriggerOnABodyFollowsItAndNeverTouchesItsOwnBody) {
  BodySettings s;
  s.useGravity = false;
  const BodyId b = world.createBody(s, {{-6, 5, 0}, {}});
  colliderOf(b);
  ColliderSettings t;
  t.shape = ColliderShape::sphere(1.5f);
  t.trigger = true;
  // Shares body b with the box collider and encloses it, so an event between the two would fail
  // the check that `other` is the post.
  const ColliderId zone = world.addCollider(b, t);
  ColliderSettings post;
  const ColliderId target = world.addCollider({}, post, {{0, 5, 3}, {}});
  world.setVelocity(b, {4, 0, 0});
  int enters = 0;
  for (int i = 0; i < 150; ++i) {
    world.step();
    for (const TriggerEvent& e : triggersOf(zone)) {
      EXPECT_EQ(e.other, target);
      enters += e.phase == ContactPhase::Enter;
    }
  }
  EXPECT_EQ(enters, 0);  // the post is 3 m to the side, beyond the 1.5 m zone plus its half size
  // Shifted 2 m, the zone reaches z = 3.5 and crosses the post's span of 2.5 to 3.5. No velocity
  // is set again after the teleport, so the second pass relies on the 4 m/s being kept.
  world.setLocalPose(zone, {0, 0, 2}, {});
  world.teleport(b, {{-6, 5, 0}, {}});
  for (int i = 0; i < 150; ++i) {
    world.step();
    for (const TriggerEvent& e : triggersOf(zone)) enters += e.phase == ContactPhase::Enter;
  }
  EXPECT_EQ(enters, 1);
}

TEST_F(EventTest, EventsOfAColliderDisabledDuringDispatchAreDropped) {
  const ColliderId trig = staticTrigger({0, 0.5f, 0}, {4, 4, 4});
  const BodyId b1 = world.createBody({}, {{-1, 0.5f, 0}, {}});
  const BodyId b2 = world.createBody({}, {{1, 0.5f, 0}, {}});
  const ColliderId c1 = colliderOf(b1), c2 = colliderOf(b2);
  world.step();
  // Deliver the step's events as a dispatcher would; the first receiver disables the other.
  std::vector<std::pair<ColliderId, ColliderId>> delivered;
  for (const TriggerEvent& e : world.triggerEvents()) {
    // Asked for each event just before its delivery, not once for the list, because an earlier
    // receiver may have disabled a collider named further on.
    if (!world.deliverable(e) || e.phase != ContactPhase::Enter) continue;
    delivered.push_back({e.self, e.other});
    if (e.self == trig && e.other == c1) world.setEnabled(c2, false);
    if (e.self == trig && e.other == c2) world.setEnabled(c1, false);
  }
  // Of the four enter events (trigger and each body, both ways) the first one to be delivered
  // disables the other body; its events, in either direction, do not arrive.
  ASSERT_FALSE(delivered.empty());
  // The first delivered pair must be the trigger's own event, as only then is `second` a body's
  // collider. If it is c1, c2 was switched off, and just (trig, c1) and (c1, trig) can be in the
  // list.
  const ColliderId survivor = delivered[0].second;
  const ColliderId dropped = survivor == c1 ? c2 : c1;
  for (const auto& [self, other] : delivered) {
    EXPECT_NE(self, dropped);
    EXPECT_NE(other, dropped);
  }
  // The disabled collider leaves the trigger: the trigger hears the exit, the disabled one does not.
  world.step();
  bool trigHeardExit = false;
  for (const TriggerEvent& e : world.triggerEvents()) {
    if (e.phase != ContactPhase::Exit || !world.deliverable(e)) continue;
    EXPECT_NE(e.self, dropped);
    trigHeardExit |= e.self == trig && e.other == dropped;
  }
  EXPECT_TRUE(trigHeardExit);
}

TEST_F(EventTest, RemovedColliderExitNamesItsOwner) {
  const BodyId b = world.createBody({}, {{0, 0.5f, 0}, {}});
  const ColliderId c = colliderOf(b);
  steps(5);
  // The collider is gone when its Exit is reported, so the event itself must still carry the user
  // value and body, and must still be deliverable to the ground.
  world.removeCollider(c);
  world.step();
  bool exit = false;
  for (const CollisionEvent& e : collisionsOf(ground)) {
    if (e.phase == ContactPhase::Exit && e.other == c) {
      exit = true;
      EXPECT_EQ(e.otherUser, 42u);
      EXPECT_EQ(e.otherBody, b);
      EXPECT_TRUE(world.deliverable(e));
    }
  }
  EXPECT_TRUE(exit);
}

TEST_F(EventTest, KinematicBodiesReportTriggersButNoCollisionsWithStatics) {
  BodySettings k;
  k.kinematic = true;
  const BodyId b = world.createBody(k, {{0, 0.4f, 0}, {}});  // sunk into the ground
  const ColliderId c = colliderOf(b);
  const ColliderId trig = staticTrigger({0, 0.5f, 0}, {2, 2, 2});
  world.step();
  // The box's bottom at y = -0.1 overlaps the ground, but neither side can be moved by the
  // contact, so no collision is reported; the trigger pair is.
  EXPECT_TRUE(collisionsOf(c).empty());
  ASSERT_EQ(triggersOf(c).size(), 1u);
  EXPECT_EQ(triggersOf(c)[0].other, trig);
}

TEST_F(EventTest, LayersThatDoNotCollidePassThroughAndReportNothing) {
  LayerTable layers;
  layers.define(8, "Ghost");
  // Ground and trigger both stay on layer 0, so this one entry lets the box on layer 8 pass both.
  layers.setCollides(0, 8, false);
  world.setLayers(layers);
  const BodyId b = world.createBody({}, {{0, 2, 0}, {}});
  ColliderSettings c;
  c.layer = 8;
  const ColliderId ghost = world.addCollider(b, c);
  const ColliderId trig = staticTrigger({0, 0, 0}, {3, 3, 3});
  steps(60);
  EXPECT_LT(world.pose(b).position.y, -1.0f);  // fell through the ground
  EXPECT_TRUE(collisionsOf(ghost).empty());
  EXPECT_TRUE(triggersOf(trig).empty());
  world.setLayersCollide(0, 8, true);
  world.teleport(b, {{0, 2, 0}, {}});
  // The teleport is given a pose only, so the speed gained in the fall is cleared separately.
  world.setVelocity(b, {});
  steps(100);
  EXPECT_NEAR(world.pose(b).position.y, 0.5f, 0.05f);
}

TEST_F(EventTest, TwoBodiesCollidingSeeOppositeImpulses) {
  BodySettings s;
  s.useGravity = false;
  const BodyId a = world.createBody(s, {{-2, 5, 0}, {}});
  const BodyId b = world.createBody(s, {{2, 5, 0}, {}});
  const ColliderId ca = colliderOf(a), cb = colliderOf(b);
  world.setVelocity(a, {3, 0, 0});
  world.setVelocity(b, {-3, 0, 0});
  Vec3 ia, ib;
  for (int i = 0; i < 60; ++i) {
    world.step();
    for (const CollisionEvent& e : world.collisionEvents()) {
      // Stay events are skipped so that a later step cannot overwrite the impact's impulse. Each 1
      // kg box needs about 3 N·s to lose its 3 m/s, so the bound of 2 below leaves some room.
      if (e.phase != ContactPhase::Enter) continue;
      if (e.self == ca) ia = e.impulse;
      if (e.self == cb) ib = e.impulse;
    }
  }
  EXPECT_LT(ia.x, -2.0f);  // a is pushed back toward -x
  EXPECT_NEAR(ia.x, -ib.x, 1e-4f);
}

}  // namespace
}  // namespace engine::testing
