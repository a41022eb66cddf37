// Walking, turning, gravity and the jump through the real character mover.
#include <cmath>

#include "engine/math/quat.h"
#include "tests/game_character/character_fixture.h"

namespace game {
namespace {

using engine::Vec3;

// One row of the walking table: what is set before the run, how long it lasts, and the speed and
// heading expected at its end.
struct WalkCase {
  const char* name;
  float h, v;          // stick
  Vec3 cameraEuler;    // camera pose
  float startHeading;  // the character's heading before the stick moves
  float dt;
  int frames;
  float speed;    // horizontal m/s at the end
  float heading;  // degrees
};

class Walking : public CharacterScene, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walking, StickAndCameraGiveSpeedHeadingAndHeight) {
  const WalkCase& c = GetParam();
  camera->transform().setEulerAngles(c.cameraEuler);
  player->transform().setEulerAngles({0, c.startHeading, 0});
  engine.input.setAxis("Horizontal", c.h);
  engine.input.setAxis("Vertical", c.v);
  // All but one of the frames go by unmeasured, so turning and settling on the floor are over
  // before the speed is taken.
  frames(c.frames - 1, c.dt);
  const Vec3 before = player->transform().position();
  frames(1, c.dt);
  const Vec3 step = player->transform().position() - before;
  // Speed comes from the distance really covered in the last frame, so it measures the mover's
  // result and not a stored velocity. Height is left out of it.
  EXPECT_NEAR(Vec3(step.x, 0, step.z).length() / c.dt, c.speed, 0.05f) << c.name;
  // deltaAngle takes the short way round, so a heading of 359.5 is half a degree from 0 and not
  // 359.5.
  EXPECT_NEAR(engine::deltaAngle(heading(), c.heading), 0.0f, 1.0f) << c.name;
  EXPECT_NEAR(player->transform().position().y, 0.0f, 0.03f) << c.name;
  EXPECT_TRUE(walk->grounded) << c.name;
}

constexpr float k30 = 1.0f / 30, k60 = 1.0f / 60;

INSTANTIATE_TEST_SUITE_P(
    Table, Walking,
    ::testing::Values(WalkCase{"forward 30", 0, 1, {}, 0, k30, 45, 7, 0}, WalkCase{"forward 60", 0, 1, {}, 0, k60, 90, 7, 0},
                      WalkCase{"right 30", 1, 0, {}, 0, k30, 45, 7, 90}, WalkCase{"back 60", 0, -1, {}, 0, k60, 120, 7, 180},
                      // A full diagonal is not faster than straight ahead.
                      WalkCase{"diagonal 30", 1, 1, {}, 0, k30, 45, 7, 45}, WalkCase{"diagonal 60", 1, 1, {}, 0, k60, 90, 7, 45},
                      WalkCase{"half stick 30", 0, 0.5f, {}, 0, k30, 45, 3.5f, 0},
                      WalkCase{"half stick 60", 0, 0.5f, {}, 0, k60, 90, 3.5f, 0},
                      // Forward is the camera's heading, whatever its pitch.
                      WalkCase{"camera east 30", 0, 1, {20, 90, 0}, 0, k30, 45, 7, 90},
                      WalkCase{"camera south-west 60", 0, 1, {35, 225, 0}, 0, k60, 120, 7, 225},
                      // A camera looking straight down gives no forward: the character keeps its heading and walks on.
                      WalkCase{"camera down 30", 0, 1, {90, 0, 0}, 30, k30, 45, 7, 30},
                      WalkCase{"camera down 60", 0, 1, {90, 0, 0}, 30, k60, 90, 7, 30}),
    [](const auto& p) {
      std::string n = p.param.name;
      // GoogleTest names may hold letters, digits and underscores, so "camera south-west 60"
      // becomes "camera_south_west_60".
      for (char& ch : n) if (ch == ' ' || ch == '-') ch = '_';
      return n;
    });

TEST_F(CharacterScene, StandingStillTurnsFastAndWalkingTurnsSlow) {
  engine.input.setAxis("Vertical", 0.1f);
  frames(30, 1.0f / 60);
  // A tenth of the stick walks at 0.7 m/s. The turn speed runs from 20 at rest to 10 at 5 m/s, so
  // here it is 20 - 0.14 * 10 = 18.6.
  EXPECT_NEAR(walk->turnSpeed, 20 + (0.7f / 5) * (10 - 20), 0.1f);
  engine.input.setAxis("Vertical", 1);
  frames(60, 1.0f / 60);
  // Full stick is 7 m/s, beyond the 5 where the range ends, so the value stays at 10.
  EXPECT_FLOAT_EQ(walk->turnSpeed, 10);
}

// The jump: the same height at 30 and 60 frames per second (the ballistic 6² / (2 × 10) = 1.8 m),
// standing or running, and back on the ground afterwards.
TEST_F(CharacterScene, JumpReachesTheSameHeightAtThirtyAndSixtyFrames) {
  float peaks[4] = {};
  const float rates[4] = {1.0f / 30, 1.0f / 60, 1.0f / 30, 1.0f / 60};
  // Rounds 0 and 1 jump from standing, 2 and 3 while running, at 30 and 60 frames per second in
  // turn.
  for (int k = 0; k < 4; ++k) {
    const float dt = rates[k];
    const bool running = k >= 2;
    // Rounds start 40 metres apart, at x -80, -40, 0 and 40. Starting at z -100 leaves room for
    // the run, about 32 metres in 4.5 seconds, on a floor that reaches 200.
    player->transform().setPosition({k * 40.0f - 80, 0.01f, -100});
    // Speed left over from the round before would change this jump.
    walk->velocity = {};
    engine.input.setAxis("Vertical", running ? 1.0f : 0.0f);
    // Lets the character settle on the floor, or reach full speed, before it takes off.
    frames(running ? 60 : 10, dt);
    engine.input.setButton("Jump", true);
    frames(1, dt);
    engine.input.setButton("Jump", false);
    float peak = 0;
    // A jump at 6 m/s under a gravity of 10 lasts 1.2 seconds, so 2.5 seconds cover the peak and
    // the landing.
    for (int i = 0; i < static_cast<int>(2.5f / dt); ++i) {
      frames(1, dt);
      peak = std::max(peak, player->transform().position().y);
    }
    peaks[k] = peak;
    EXPECT_NEAR(peak, 1.8f, 0.03f) << "at " << 1 / dt << " fps" << (running ? ", running" : "");
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.03f);
    EXPECT_TRUE(walk->grounded);
  }
  // The frame rates are also compared with each other, more tightly than with the ideal height.
  EXPECT_NEAR(peaks[0], peaks[1], 0.01f);
  EXPECT_NEAR(peaks[2], peaks[3], 0.01f);
}

TEST_F(CharacterScene, HoldingJumpJumpsOnce) {
  frames(10, 1.0f / 60);
  // This button name has to work as well as the "Jump" used by the other tests.
  engine.input.setButton("btnJump", true);
  int takeOffs = 0;
  bool airborne = false;
  // Four seconds would fit three jumps of 1.2 seconds if holding the button repeated them.
  for (int i = 0; i < 240; ++i) {
    frames(1, 1.0f / 60);
    const bool up = player->transform().position().y > 0.05f;
    // Counts the change from ground to air, not the frames spent up there. The 5 centimetre limit
    // above keeps small movements on the floor from counting.
    if (up && !airborne) ++takeOffs;
    airborne = up;
  }
  EXPECT_EQ(takeOffs, 1);
  engine.input.setButton("btnJump", false);
  // One frame with the button up is what makes the next press a new one.
  frames(1, 1.0f / 60);
  engine.input.setButton("btnJump", true);
  frames(10, 1.0f / 60);
  EXPECT_GT(player->transform().position().y, 0.5f);  // a new press jumps again
}

TEST_F(CharacterScene, FallingSpeedAndJumpSpeedAreHeldToTen) {
  player->transform().setPosition({0, 60, 0});
  // Two seconds of free fall would reach 20 m/s; the limit holds it at 10. The fall so far is 5 +
  // 10 = 15 metres, so the character is still 45 up.
  frames(120, 1.0f / 60);
  EXPECT_FLOAT_EQ(walk->velocity.y, -10);
  EXPECT_FALSE(walk->grounded);
  // The remaining 45 metres take 4.5 seconds at 10 m/s, and this gives it 5.
  frames(300, 1.0f / 60);
  EXPECT_TRUE(walk->grounded);

  // A jump faster than 10 m/s rises as a jump of 10: 10² / (2 × 10) = 5 m.
  walk->forcaPulo = 12;
  engine.input.setButton("Jump", true);
  frames(1, 1.0f / 60);
  engine.input.setButton("Jump", false);
  float peak = 0;
  // The peak comes one second after take-off, well inside these 2.5 seconds.
  for (int i = 0; i < 150; ++i) {
    frames(1, 1.0f / 60);
    peak = std::max(peak, player->transform().position().y);
  }
  EXPECT_NEAR(peak, 5.0f, 0.03f);
}

TEST_F(CharacterScene, WallsStopTheWalk) {
  engine::Entity& wall = world.create("Wall");
  wall.transform().setPosition({0, 2, 5});
  // One metre deep around z 5, so the near face is at 4.5. With a radius of 0.35 the character
  // should stop near 4.15, while two unhindered seconds would carry it about 14 metres.
  wall.add<engine::BoxCollider>().size = {10, 4, 1};
  engine.input.setAxis("Vertical", 1);
  frames(120, 1.0f / 60);
  EXPECT_LT(player->transform().position().z, 4.5f - 0.3f);
  EXPECT_GT(player->transform().position().z, 3.5f);
}

TEST_F(CharacterScene, AnimatorHearsGroundAndStick) {
  Animator* anim = player->get<Animator>();
  engine.input.setAxis("Horizontal", -1);
  engine.input.setAxis("Vertical", 1);
  frames(5, 1.0f / 60);
  // A plain sum of -1 and 1 would be 0, so the sign of an axis must not count.
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2);  // raw axes, not the normalised stick
  EXPECT_TRUE(anim->GetBool("isGrounded"));
  engine.input.setButton("Jump", true);
  frames(2, 1.0f / 60);
  EXPECT_FALSE(anim->GetBool("isGrounded"));
}

TEST_F(CharacterScene, DisabledMovementStandsStillAndKeepsItsVelocity) {
  engine.input.setAxis("Vertical", 1);
  frames(60, 1.0f / 60);
  // Switching the component off freezes it: the stick is still pushed, but neither the position
  // nor the stored velocity may change.
  walk->setEnabled(false);
  const Vec3 at = player->transform().position();
  const Vec3 v = walk->velocity;
  frames(30, 1.0f / 60);
  EXPECT_EQ(player->transform().position(), at);
  EXPECT_EQ(walk->velocity, v);
}

TEST_F(CharacterScene, RotacionarTurnsWithTheSecondStick) {
  // Rotacionar() is called by hand below, outside a frame. This frame sets the 0.1 second step
  // that it turns by.
  frames(1, 0.1f);
  engine.input.setAxis("Horizontal2", 0.3f);
  player->transform().setEulerAngles({0, 10, 0});
  walk->Rotacionar();
  // The stick is at 0.3 yet the full step is expected: its direction matters, not how far it is
  // pushed.
  EXPECT_NEAR(heading(), 10 + walk->turnSpeed * 0.1f, 1e-3f);
  engine.input.setAxis("Horizontal2", -1);
  walk->Rotacionar();
  walk->Rotacionar();
  // One step right and two left leave the heading one step to the left of 10.
  EXPECT_NEAR(heading(), 10 - walk->turnSpeed * 0.1f, 1e-3f);
}

}  // namespace
}  // namespace game
