// The small part animator: transitions, triggers, damping, swapping controllers, posing parts.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "game/character/animator.h"

namespace game {
namespace {

using Kind = AnimatorCondition::Kind;

// Builds a small controller for these tests: a still Idle, a Walk that swings the leg 30 degrees
// about x, and a Dead pose.
std::shared_ptr<const AnimatorController> twoStates() {
  AnimatorController c;
  c.defaultState = "Idle";
  c.crossFade = 0.1f;
  c.states = {{"Idle", 1, {}}, {"Walk", 1, {{"Leg", {}, {30, 0, 0}, 0}}}, {"Dead", 0, {{"Leg", {90, 0, 0}, {}, 0}}}};
  // No row leads out of Dead, which is why the trigger test still finds it there a second later.
  // At a Speed of exactly 0.1 neither walking row applies, since one asks for more and the other
  // for less.
  c.transitions = {{"", "Dead", {{"Die", Kind::Trigger, 0}}},
                   {"Idle", "Walk", {{"Speed", Kind::Greater, 0.1f}}},
                   {"Walk", "Idle", {{"Speed", Kind::Less, 0.1f}}}};
  return std::make_shared<const AnimatorController>(c);
}

// Members are initialised in the order written, so engine must stay first and body must come
// before leg and anim, which use it.
struct AnimatorScene : ::testing::Test {
  engine::Engine engine;
  engine::Entity& body = engine.world().create("Body");
  // The leg hangs under a hip, so the animator has to find the part by name below a direct child.
  engine::Entity& leg = engine.world().create("Leg", &engine.world().create("Hip", &body));
  Animator& anim = body.add<Animator>();
  AnimatorScene() { anim.setController(twoStates()); }
};

TEST_F(AnimatorScene, ParametersMoveItBetweenStatesAndPoseTheParts) {
  EXPECT_EQ(anim.currentState(), "Idle");
  anim.SetFloat("Speed", 1);
  anim.advance(0.01f);
  EXPECT_EQ(anim.currentState(), "Walk");
  // Together with the 0.01 before it this makes 0.25 seconds of a one second cycle.
  anim.advance(0.24f);  // a quarter cycle in: the swing is at its peak
  EXPECT_NEAR(leg.transform().localEulerAngles().x, 30, 0.5f);
  anim.SetFloat("Speed", 0);
  anim.advance(0.01f);
  EXPECT_EQ(anim.currentState(), "Idle");
  // Half a second is well past the 0.1 cross-fade, so nothing of the walk may be left in the leg.
  anim.advance(0.5f);
  EXPECT_NEAR(engine::angle(leg.transform().localRotation(), engine::Quat::identity()), 0, 0.01f);
}

TEST_F(AnimatorScene, ATriggerFiresOnceAndASwappedControllerStartsOver) {
  anim.SetTrigger("Die");
  anim.advance(0.01f);
  EXPECT_EQ(anim.currentState(), "Dead");
  // Taking the transition uses the trigger up; left set, it could fire again later.
  EXPECT_FALSE(anim.triggerSet("Die"));
  anim.advance(1);
  EXPECT_EQ(anim.currentState(), "Dead");
  anim.setController(twoStates());
  EXPECT_EQ(anim.currentState(), "Idle");
  // A null controller is accepted, and the advance after it has to cope with having no states.
  anim.setController(nullptr);
  anim.advance(0.1f);
  EXPECT_EQ(anim.currentState(), "");
}

TEST_F(AnimatorScene, DampedFloatsApproachTheirTarget) {
  // Damping happens inside SetFloat, with the step passed in, so no advance is needed. Ten steps
  // of 0.02 make 0.2 seconds, one damping time: on its way but not there.
  for (int i = 0; i < 10; ++i) anim.SetFloat("Speed", 1, 0.2f, 0.02f);
  const float early = anim.GetFloat("Speed");
  EXPECT_GT(early, 0.1f);
  EXPECT_LT(early, 0.9f);
  // Four more seconds are twenty damping times, enough to be within a thousandth.
  for (int i = 0; i < 200; ++i) anim.SetFloat("Speed", 1, 0.2f, 0.02f);
  EXPECT_NEAR(anim.GetFloat("Speed"), 1, 1e-3f);
}

}  // namespace
}  // namespace game
