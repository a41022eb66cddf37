/*
 * Pins down the layer table: names map to layers 0 to 31, matching the bits of a 32-bit mask, and
 * bad input gives false, -1 or an empty name instead of an error.
 */
#include "engine/physics/layers.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LayerTable, NamesMasksAndMatrix) {
  LayerTable t;
  EXPECT_EQ(t.layer("Default"), 0);
  EXPECT_TRUE(t.define(8, "Floor"));
  EXPECT_TRUE(t.define(9, "Shootable"));
  EXPECT_FALSE(t.define(10, "Floor"));  // taken by another layer
  EXPECT_FALSE(t.define(32, "Far"));
  EXPECT_FALSE(t.define(-1, "Neg"));
  EXPECT_FALSE(t.define(11, ""));
  EXPECT_EQ(t.layer("Floor"), 8);
  EXPECT_EQ(t.layer("Nope"), -1);
  EXPECT_EQ(t.name(9), "Shootable");
  EXPECT_EQ(t.name(40), "");
  EXPECT_EQ(t.mask({"Floor", "Shootable", "Nope"}), (1u << 8) | (1u << 9));

  EXPECT_TRUE(t.collides(8, 9));
  // Set as (9, 8) and read back both ways, since a pair has one shared answer.
  t.setCollides(9, 8, false);
  EXPECT_FALSE(t.collides(8, 9));
  EXPECT_FALSE(t.collides(9, 8));
  EXPECT_TRUE(t.collides(8, 8));
  EXPECT_EQ(t.collisionMask(8), kAllLayers & ~(1u << 9));
  EXPECT_FALSE(t.collides(0, 33));
}

}  // namespace
}  // namespace engine
