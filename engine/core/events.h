#pragma once
// What collision, trigger and pointer callbacks carry.
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/vec.h"

namespace engine {

class Entity;
class Component;

struct ContactPoint {
  Vec3 point;
  Vec3 normal;  // points from the other collider toward the receiving one
  float separation = 0.0f;
};

struct Collision {
  Ref<Entity> entity;           // the other entity (the owner of the other collider)
  Ref<Component> collider;      // the other collider
  Ref<Component> rigidbody;     // the other rigid body, if any
  Ref<Component> ownCollider;   // the receiving side's collider
  std::vector<ContactPoint> contacts;
  Vec3 impulse;                 // total impulse of the step on the receiving body
  Vec3 relativeVelocity;        // other's velocity minus the receiver's, at the contact
};

struct PointerEvent {
  int pointerId = 0;  // 0 is the mouse or the first touch
  Vec2 position;      // screen pixels, origin bottom-left
};

}  // namespace engine
