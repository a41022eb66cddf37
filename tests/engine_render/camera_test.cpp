/*
 * Checks pixel projection, picking rays, draw size and fog visibility on plain values, so no
 * window or renderer is created. The camera tests share one 1280 by 720 screen size. Projection
 * and rays are checked against each other by a round trip, and table cases carry a name that
 * SCOPED_TRACE puts in the failure message.
 */
#include <gtest/gtest.h>

#include "engine/render/camera_view.h"
#include "engine/render/lighting.h"

namespace engine {
namespace {

constexpr PixelSize kScreen{1280, 720};

TEST(CameraView, ProjectsWorldPointsToPixels) {
  CameraView cam;
  cam.position = {0, 0, -10};
  const Vec3 centre = cam.worldToScreenPoint({0, 0, 0}, kScreen);
  EXPECT_NEAR(centre.x, 640, 1e-3f);
  EXPECT_NEAR(centre.y, 360, 1e-3f);
  // z is the depth in front of the camera: from z -10 to the origin is 10. The point at z -20
  // below lies behind and comes out negative.
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  const Vec3 upRight = cam.worldToScreenPoint({1, 1, 0}, kScreen);
  EXPECT_GT(upRight.x, 640);
  EXPECT_LT(upRight.y, 360) << "pixels count down from the top";
  EXPECT_LT(cam.worldToScreenPoint({0, 0, -20}, kScreen).z, 0) << "behind the camera";
}

TEST(CameraView, RaysAndProjectionAgree) {
  struct Case {
    const char* name;
    bool ortho;
    Quat rotation;
  };
  const Case cases[] = {
      {"perspective", false, Quat::identity()},
      {"perspective turned", false, Quat::euler(20, 45, 0)},
      {"orthographic from above", true, Quat::euler(90, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraView cam;
    cam.position = {3, 20, -5};
    cam.rotation = c.rotation;
    cam.orthographic = c.ortho;
    cam.orthographicSize = 100;
    for (const Vec2 px : {Vec2{640, 360}, Vec2{100, 50}, Vec2{1200, 700}}) {
      const Ray r = cam.screenPointToRay(px, kScreen);
      EXPECT_NEAR(r.direction.length(), 1, 1e-4f);
      // Points along a ray must project back to the pixel that made it. In the orthographic case
      // the rays are parallel, so the origin has to carry the pixel's offset.
      const Vec3 back = cam.worldToScreenPoint(r.origin + r.direction * 30, kScreen);
      EXPECT_NEAR(back.x, px.x, 0.05f);
      EXPECT_NEAR(back.y, px.y, 0.05f);
    }
    const Ray mid = cam.screenPointToRay({640, 360}, kScreen);
    EXPECT_NEAR(dot(mid.direction, c.rotation.forward()), 1, 1e-4f);
  }
}

TEST(CameraView, DrawsIntoItsTargetAndViewport) {
  CameraView cam;
  EXPECT_EQ(cam.pixelSize(kScreen), kScreen);
  cam.viewport = {0.5f, 0, 0.5f, 0.5f};
  EXPECT_EQ(cam.pixelSize(kScreen), (PixelSize{640, 360}));
  // A target replaces the screen as the base size, so kScreen no longer counts.
  cam.target = std::make_shared<RenderTarget>(256, 128);
  cam.viewport = {};
  EXPECT_EQ(cam.pixelSize(kScreen), (PixelSize{256, 128}));
}

TEST(Fog, VisibilityByMode) {
  struct Case {
    const char* name;
    Fog fog;
    float distance;
    float visible;
  };
  auto fog = [](FogMode mode, float start, float end, float density) {
    Fog f;
    f.enabled = true;
    f.mode = mode;
    f.start = start;
    f.end = end;
    f.density = density;
    return f;
  };
  // Halfway is (110 - 60) / (110 - 10) = 0.5. Equal start and end make that span zero, and a point
  // beyond must still give 0. Both exponential cases use 0.1 * 10 = 1, which squaring leaves at 1.
  const Case cases[] = {
      {"off", Fog{}, 1000, 1},
      {"linear before start", fog(FogMode::Linear, 10, 110, 0), 5, 1},
      {"linear halfway", fog(FogMode::Linear, 10, 110, 0), 60, 0.5f},
      {"linear past end", fog(FogMode::Linear, 10, 110, 0), 500, 0},
      {"linear with end before start", fog(FogMode::Linear, 50, 50, 0), 60, 0},
      {"exponential", fog(FogMode::Exponential, 0, 0, 0.1f), 10, std::exp(-1.0f)},
      {"exponential squared", fog(FogMode::ExponentialSquared, 0, 0, 0.1f), 10, std::exp(-1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.fog.visibility(c.distance), c.visible, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
