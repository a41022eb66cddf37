/*
 * Gives physics tests a fresh world per test, with helpers to step it and to drop in boxes.
 */
#pragma once
// A world with a flat static ground whose top is at y = 0.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"

namespace engine::testing {

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    ColliderSettings g;
    g.shape = ColliderShape::box({200, 2, 200});
    // The box is 2 m thick, so a centre at -1 makes it span y = -2 to 0.
    g.center = {0, -1, 0};
    ground = world.addCollider({}, g);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step();
  }
  BodyId box(Vec3 position, float mass = 1.0f, Vec3 size = {1, 1, 1}) {
    BodySettings s;
    s.mass = mass;
    const BodyId b = world.createBody(s, {position, {}});
    ColliderSettings c;
    c.shape = ColliderShape::box(size);
    world.addCollider(b, c);
    return b;
  }
  PhysicsWorld world;
  ColliderId ground;
};

}  // namespace engine::testing
