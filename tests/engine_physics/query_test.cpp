/*
 * Casts rays, spheres and capsules and runs overlap tests against a fixed row of colliders,
 * comparing the hits with positions worked out by hand. The constructor builds the row before each
 * test and keeps the ids, and ignoringCaster makes the filter that leaves the caster out while
 * varying mask and trigger handling. Apart from the test of a box resting on a mesh, nothing steps
 * the world, so colliders have to be found as soon as they are added.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// A row of boxes along +x at x = 5, 10 (a trigger) and 15 (on layer "Shootable"),
// and a caster body at the origin.
class QueryTest : public PhysicsTest {
 protected:
  QueryTest() {
    LayerTable layers;
    layers.define(9, "Shootable");
    world.setLayers(layers);
    // One settings object serves the whole row, so `trigger` is put back to false before the third
    // box.
    ColliderSettings c;
    near_ = world.addCollider({}, c, {{5, 1, 0}, {}});
    c.trigger = true;
    trigger_ = world.addCollider({}, c, {{10, 1, 0}, {}});
    c.trigger = false;
    c.layer = 9;
    far_ = world.addCollider({}, c, {{15, 1, 0}, {}});
    caster_ = world.createBody({}, {{0, 1, 0}, {}});
    ColliderSettings own;
    own.shape = ColliderShape::sphere(1);
    casterCollider_ = world.addCollider(caster_, own);
  }
  // Triggers are skipped unless asked for, and the caster is left out by body id, so its sphere of
  // radius 1 around x = 0 does not block rays that start at x = -3.
  QueryFilter ignoringCaster(uint32_t mask = kAllLayers, QueryTriggers t = QueryTriggers::Ignore) const {
    QueryFilter f;
    f.layerMask = mask;
    f.triggers = t;
    f.ignoreBody = caster_;
    return f;
  }
  static QueryFilter defaultLayerOnly() {
    QueryFilter f;
    f.layerMask = 1u << 0;
    return f;
  }
  ColliderId near_, trigger_, far_, casterCollider_;
  BodyId caster_;
};

TEST_F(QueryTest, RayFromInsideTheCasterHitsItUnlessIgnored) {
  // A ray starting inside a shape does not hit that shape; from behind the caster it does.
  auto hit = world.raycast({-3, 1, 0}, {1, 0, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, casterCollider_);
  EXPECT_EQ(hit->body, caster_);
  hit = world.raycast({-3, 1, 0}, {1, 0, 0}, 100, ignoringCaster());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near_);
  // Near face at 5 - 0.5 = 4.5, start at -3: 7.5 m.
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
}

struct RayCase {
  const char* name;
  uint32_t mask;
  QueryTriggers triggers;
  std::vector<float> hitX;  // entry points of every hit, nearest first
};

class RayFilterTest : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayFilterTest, AllHitsRespectMaskAndTriggers) {
  const RayCase& c = GetParam();
  const auto hits = world.raycastAll({-3, 1, 0}, {1, 0, 0}, 100, ignoringCaster(c.mask, c.triggers));
  std::vector<float> xs;
  // Rounded to a tenth so that whole lists compare exactly: 4.4998 becomes 45 / 10 = 4.5.
  for (const RaycastHit& h : hits) xs.push_back(std::round(h.point.x * 10) / 10);
  EXPECT_EQ(xs, c.hitX);
  // The single-hit query must agree with the full list: same filter, same first hit, and no value
  // when the list is empty.
  const auto nearest = world.raycast({-3, 1, 0}, {1, 0, 0}, 100, ignoringCaster(c.mask, c.triggers));
  ASSERT_EQ(nearest.has_value(), !c.hitX.empty());
  if (nearest) {
    EXPECT_NEAR(nearest->point.x, c.hitX.front(), 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RayFilterTest,
    ::testing::Values(RayCase{"Everything", kAllLayers, QueryTriggers::Ignore, {4.5f, 14.5f}},
                      RayCase{"WithTriggers", kAllLayers, QueryTriggers::Collide, {4.5f, 9.5f, 14.5f}},
                      RayCase{"ShootableOnly", 1u << 9, QueryTriggers::Ignore, {14.5f}},
                      RayCase{"DefaultOnly", 1u << 0, QueryTriggers::Collide, {4.5f, 9.5f}},
                      RayCase{"Nothing", 0, QueryTriggers::Collide, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(QueryTest, MaxDistanceAndLinecastStopShort) {
  // The near face is 7.5 m away, so limits of 7.4 and 7.6 fall on either side of it.
  EXPECT_FALSE(world.raycast({-3, 1, 0}, {1, 0, 0}, 7.4f, ignoringCaster()));
  EXPECT_TRUE(world.raycast({-3, 1, 0}, {1, 0, 0}, 7.6f, ignoringCaster()));
  EXPECT_FALSE(world.linecast({6, 1, 0}, {14, 1, 0}, ignoringCaster()));  // passes only the trigger
  auto hit = world.linecast({20, 1, 0}, {6, 1, 0}, ignoringCaster());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, far_);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 0}, 10));  // no direction
}

TEST_F(QueryTest, DisabledCollidersAreNotHit) {
  world.setEnabled(near_, false);
  auto hit = world.raycast({-3, 1, 0}, {1, 0, 0}, 100, ignoringCaster());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, far_);
}

TEST_F(QueryTest, SphereCastHitsWhatARayMisses) {
  // Half a metre above the boxes' tops a ray passes; a sphere of radius 0.6 does not.
  EXPECT_FALSE(world.raycast({-3, 2, 0}, {1, 0, 0}, 100, ignoringCaster()));
  // The sphere's lowest point runs at 2 - 0.6 = 1.4, under the tops at 1.5. It touches the box's
  // upper edge when its centre is still about 0.33 short of x = 4.5, after roughly 7.2 m.
  auto hit = world.sphereCast({-3, 2, 0}, 0.6f, {1, 0, 0}, 100, ignoringCaster());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near_);
  EXPECT_NEAR(hit->point.y, 1.5f, 0.05f);
  EXPECT_LT(hit->distance, 8.0f);
  hit = world.sphereCast({-3, 2, 0}, 0.6f, {1, 0, 0}, 100, ignoringCaster(1u << 9));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, far_);
}

TEST_F(QueryTest, CapsuleCastDown) {
  auto hit = world.capsuleCast({5, 4, 0}, {5, 5, 0}, 0.3f, {0, -1, 0}, 10, ignoringCaster());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near_);
  // Lower cap centre at 4, less the radius, less the box top at 1.5: 2.2 m of travel.
  EXPECT_NEAR(hit->distance, 4 - 0.3f - 1.5f, 0.02f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
}

TEST_F(QueryTest, OverlapsFindCollidersByMaskAndTriggers) {
  // Sorting by index makes the comparison independent of the order in which overlaps are returned.
  auto sorted = [](std::vector<ColliderId> v) {
    std::sort(v.begin(), v.end(), [](ColliderId a, ColliderId b) { return a.index < b.index; });
    return v;
  };
  // Radius 2.2 around x = 7.5 covers 5.3 to 9.7, just reaching the near box (up to 5.5) and the
  // trigger (from 9.5), and dips to y = -1.2, into the ground.
  EXPECT_EQ(sorted(world.overlapSphere({7.5f, 1, 0}, 2.2f, ignoringCaster())), sorted({ground, near_}));
  EXPECT_EQ(sorted(world.overlapSphere({7.5f, 1, 0}, 2.2f, ignoringCaster(kAllLayers, QueryTriggers::Collide))),
            sorted({ground, near_, trigger_}));
  // The second argument is half sizes: reaching x = 6 touches the near box at 4.5, and y from 0.8
  // to 1.2 stays clear of the ground.
  EXPECT_EQ(sorted(world.overlapBox({0, 1, 0}, {6, 0.2f, 0.2f}, {}, {})), sorted({near_, casterCollider_}));
  EXPECT_EQ(world.overlapBox({0, 1, 0}, {6, 0.2f, 0.2f}, {}, ignoringCaster()), std::vector<ColliderId>{near_});
  EXPECT_TRUE(world.overlapSphere({30, 30, 30}, 1, {}).empty());
  EXPECT_EQ(world.overlapCapsule({15, 0.5f, -3}, {15, 0.5f, 3}, 0.2f, ignoringCaster(1u << 9)), std::vector<ColliderId>{far_});
}

TEST_F(QueryTest, RayHitsTheRightColliderOfACompoundBody) {
  const BodyId b = world.createBody({}, {{0, 1, 8}, {}});
  ColliderSettings c;
  c.center = {-2, 0, 0};
  const ColliderId left = world.addCollider(b, c);
  c.center = {2, 0, 0};
  // Only the right-hand box gets layer 9: the filter has to judge each collider by itself, not the
  // body as a whole.
  c.layer = 9;
  const ColliderId right = world.addCollider(b, c);
  auto hit = world.raycast({2, 1, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, right);
  EXPECT_EQ(hit->body, b);
  hit = world.raycast({-2, 1, 0}, {0, 0, 1}, 20, defaultLayerOnly());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, left);
  EXPECT_FALSE(world.raycast({2, 1, 0}, {0, 0, 1}, 20, defaultLayerOnly()));  // the right one is Shootable
}

TEST_F(QueryTest, TriangleMeshAndConvexHullAreHit) {
  // A ramp as a triangle mesh and a hull pyramid.
  ColliderSettings mesh;
  // The ramp rises from y = 0 at x = 20 to 2 at x = 24, so a ray down at x = 22 meets it at 1.0.
  // Its triangles are wound opposite to the floor mesh in the next test, and both are met from
  // above.
  mesh.shape = ColliderShape::triangleMesh({{20, 0, -1}, {24, 2, -1}, {24, 2, 1}, {20, 0, 1}}, {0, 1, 2, 0, 2, 3});
  const ColliderId ramp = world.addCollider({}, mesh);
  auto hit = world.raycast({22, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, ramp);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
  ColliderSettings hull;
  hull.shape = ColliderShape::convexHull({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}});
  const ColliderId pyramid = world.addCollider({}, hull, {{30, 0, 0}, {}});
  hit = world.raycast({30, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, pyramid);
  EXPECT_NEAR(hit->point.y, 2.0f, 0.02f);
}

TEST_F(QueryTest, BodyOnTriangleMeshRests) {
  // Switched off so that the mesh alone can hold the box: floor at -5, half height 0.5, rest at
  // -4.5.
  world.setEnabled(ground, false);
  ColliderSettings mesh;
  mesh.shape = ColliderShape::triangleMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  world.addCollider({}, mesh, {{0, -5, 0}, {}});
  const BodyId b = box({0, -3, 0});
  steps(100);
  EXPECT_NEAR(world.pose(b).position.y, -4.5f, 0.05f);
}

// A ray down onto a large ground box finds its top to the millimetre wherever it
// lands: a wheel resting on a city-sized box must not read a bumpy floor.
struct GroundCase {
  float size;  // side of the square ground box, metres
  float x, z;  // where the ray comes down
};

class LargeGround : public ::testing::TestWithParam<GroundCase> {};

TEST_P(LargeGround, ARayFindsItsTopExactly) {
  const GroundCase g = GetParam();
  PhysicsWorld world;
  ColliderSettings c;
  c.shape = ColliderShape::box({g.size, 3, g.size});
  c.center = {0, -1.5f, 0};
  world.addCollider({}, c);
  // Three nearby spots per case, for example 26.5, 26.87 and 27.63, so that one lucky landing
  // point cannot hide an error.
  for (float dx : {0.0f, 0.37f, 1.13f}) {
    const auto hit = world.raycast({g.x + dx, 0.6f, g.z}, Vec3::down(), 2);
    ASSERT_TRUE(hit) << g.x + dx << ", " << g.z;
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f) << g.size << " m box at " << g.x + dx << ", " << g.z;
    EXPECT_NEAR(hit->distance, 0.6f, 1e-3f);
  }
}

// Each point, offsets included, lies within half the side of its box, for example -900 and 1000
// within 1200.
INSTANTIATE_TEST_SUITE_P(Table, LargeGround,
                         ::testing::Values(GroundCase{200, 0, 0}, GroundCase{200, 80, -60}, GroundCase{640, 26.5f, 180},
                                           GroundCase{640, -60, 206.5f}, GroundCase{1000, 300, 300},
                                           GroundCase{2400, -900, 1000}));

}  // namespace
}  // namespace engine::testing
