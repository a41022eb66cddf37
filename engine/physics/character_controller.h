#pragma once
// The character controller component: moves its entity with the character mover.
// Setting the entity's position directly teleports the character; the next move
// starts there. Its capsule receives trigger callbacks like a collider.
#include <memory>

#include "engine/core/component.h"
#include "engine/physics/character_mover.h"

namespace engine {

struct PhysicsScene;

class CharacterController : public Component {
 public:
  float height = 2.0f;
  float radius = 0.5f;
  Vec3 center;
  float slopeLimit = 45.0f;
  float stepOffset = 0.3f;
  float minMoveDistance = 0.001f;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Moves by `motion` (metres), stopping at and sliding along colliders.
  uint8_t move(Vec3 motion);
  bool isGrounded() const { return mover_.grounded(); }
  uint8_t collisionFlags() const { return mover_.collisionFlags(); }
  Vec3 velocity() const { return mover_.velocity(); }
  const CharacterMover& mover() const { return mover_; }

 private:
  CharacterSettings settingsNow() const;
  void build(PhysicsScene& scene);
  std::weak_ptr<PhysicsScene> scene_;
  CharacterMover mover_;
  uint64_t key_ = 0;
};

}  // namespace engine
