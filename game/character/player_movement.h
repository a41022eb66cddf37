#pragma once
// Walking on foot for the character this machine owns: the stick moves the
// character relative to the camera's heading; it turns toward where it walks
// (faster when slow), falls under gravity, jumps from the ground, and feeds
// the animator "isGrounded" and "Speed". Remote copies are left to the
// network's synchronisation.
//
// The ground test is a short ray down from just above the feet. A character
// moving upward is never grounded, so a jump is not cut short by the ray
// still touching the ground in the frames right after take-off, and a jump's
// height does not depend on the frame rate: each frame moves by the exact
// path under gravity (the mean velocity over the frame).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vec.h"
#include "engine/physics/character_controller.h"
#include "game/character/animator.h"

namespace game {

class PlayerMovement : public engine::Component {
 public:
  engine::Ref<engine::Entity> cam;  // the camera whose heading is forward for the stick
  engine::Ref<engine::CharacterController> mover;
  engine::Ref<Animator> anim;
  engine::Vec3 camF, camR;
  engine::Vec2 input;
  float velocidade = 7;
  float accel = 10;
  float turnSpeed = 20;
  float turnSpeedLow = 10;
  float turnSpeedHigh = 20;
  engine::Vec3 intent;
  engine::Vec3 velocityXZ;
  engine::Vec3 velocity;
  float grav = 10;
  bool grounded = false;
  float forcaPulo = 6;

  // Ray of the ground test: from 0.1 above the feet, 0.3 long.
  static constexpr float kGroundRayLift = 0.1f;
  static constexpr float kGroundRayLength = 0.3f;
  static constexpr float kMaxVerticalSpeed = 10;

  void onCreate() override;
  void update() override;
  // Turns the heading with the axis "Horizontal2" (for UI bindings).
  void Rotacionar();

  void DoInput();
  void CalculateCamera();
  void CalculateGround();
  void Movimento();
  // Gravity and the jump; returns the vertical distance to move this frame.
  float DoGravity();
  void Jump();
  void Animador();

  const engine::MethodTable* methods() const override;

 private:
  void moveBody(engine::Vec3 displacement);
  float groundGap_ = 0;  // distance from the feet down to the ground the ray found
  float verticalMove_ = 0;
};

}  // namespace game
