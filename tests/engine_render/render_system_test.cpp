// The renderer bound to the engine: components on entities, the frame's
// rendering step, headless.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_entities.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

RendererConfig headless() {
  RendererConfig c;
  c.headless = true;
  return c;
}

// An engine with a headless render system and one box mesh and material shared by the entities it
// makes. The system is registered by address, so the destructor must take it out before the
// members go, and a Rig must stay where it was built.
struct Rig {
  Engine engine;
  RenderSystem rendering;
  std::shared_ptr<Mesh> box = std::make_shared<Mesh>(meshes::box());
  std::shared_ptr<Material> paint = std::make_shared<Material>(colors::red);
  Rig() : rendering(Renderer::create(headless())) { engine.addSystem(&rendering); }
  ~Rig() { engine.removeSystem(&rendering); }
  Entity& boxAt(const std::string& name, Vec3 p, Entity* parent = nullptr) {
    Entity& e = engine.world().create(name, parent);
    // This is a world position even when there is a parent: a child placed at (11, 2, 0) under a
    // parent at (10, 0, 0) gets the local offset (1, 2, 0).
    e.transform().setPosition(p);
    e.add<MeshRenderer>(box, paint);
    return e;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }
};

// Of five entities with a renderer, the inactive one, the disabled one and the one without a mesh
// are left out. The remaining two keep their creation order, which the indices below depend on.
TEST(RenderSystem, CollectsEnabledRenderersOfActiveEntitiesAtTheirWorldPose) {
  Rig rig;
  Entity& parent = rig.engine.world().create("parent");
  parent.transform().setPosition({10, 0, 0});
  rig.boxAt("child", {11, 2, 0}, &parent);
  rig.boxAt("hidden", {0, 0, 0}).setActive(false);
  rig.boxAt("disabled", {0, 0, 0}).get<MeshRenderer>()->setEnabled(false);
  Entity& onLayer = rig.boxAt("layered", {0, 0, 5});
  onLayer.layer = 4;
  rig.engine.world().create("empty").add<MeshRenderer>();  // no mesh: nothing to draw

  rig.frames(1);
  const RenderScene& s = rig.rendering.lastScene();
  ASSERT_EQ(s.meshes.size(), 2u);
  EXPECT_EQ(s.meshes[0].model.transformPoint({}), (Vec3{11, 2, 0}));
  EXPECT_EQ(s.meshes[0].material, rig.paint.get());
  EXPECT_EQ(s.meshes[1].layer, 4);

  // Only the parent moves; the child's local offset (1, 2, 0) then becomes its world position.
  parent.transform().setPosition({0, 0, 0});
  rig.frames(1);
  EXPECT_EQ(rig.rendering.lastScene().meshes[0].model.transformPoint({}), (Vec3{1, 2, 0})) << "follows its parent";
}

TEST(RenderSystem, MaterialInstancesBelongToTheirRenderer) {
  Rig rig;
  Entity& a = rig.boxAt("a", {});
  Entity& b = rig.boxAt("b", {});
  // Asking to edit gives this renderer a private copy of the material, so the change cannot leak
  // into the shared paint.
  a.get<MeshRenderer>()->editMaterial().setFloat("_Emission", 1);
  rig.frames(1);
  const RenderScene& s = rig.rendering.lastScene();
  EXPECT_NE(s.meshes[0].material, rig.paint.get()) << "a draws its own copy";
  EXPECT_EQ(s.meshes[1].material, rig.paint.get()) << "b still shares";
  EXPECT_FALSE(rig.paint->hasFloat("_Emission"));

  // A weak pointer watches the copy without keeping it alive; a shared one here would make the
  // expiry check below fail.
  const std::weak_ptr<Material> copy = a.get<MeshRenderer>()->materialInstance();
  ASSERT_FALSE(copy.expired());
  rig.engine.world().destroy(a);
  rig.frames(1);
  EXPECT_TRUE(copy.expired()) << "the copy goes with its renderer";
  EXPECT_EQ(b.get<MeshRenderer>()->material(), rig.paint.get());
}

// Lower priorities draw first and higher ones after them. The cameras are created in another
// order, so creation order alone would not pass.
TEST(RenderSystem, CamerasRunByPriorityWithTheirHooks) {
  Rig rig;
  std::vector<std::string> order;
  auto camera = [&](const std::string& name, float priority) -> Camera& {
    Camera& c = rig.engine.world().create(name).add<Camera>();
    c.priority = priority;
    return c;
  };
  Camera& top = camera("top", 10);
  Camera& main = camera("main", 0);
  Camera& minimap = camera("minimap", 5);
  camera("off", 20).setEnabled(false);
  Entity& watcher = rig.engine.world().create("watcher");
  // The owner of a hook can be a component unrelated to the camera; its life decides how long the
  // hooks stay, and here a light serves.
  Component& hookOwner = watcher.add<Light>();
  for (Camera* c : {&top, &main, &minimap}) {
    const std::string name = c->entity().name;
    // The name is copied because it ends with this pass of the loop, while order outlives the
    // hooks' calls and is shared by reference.
    c->addRenderHooks(hookOwner, [&order, name](Camera&) { order.push_back(name + " before"); },
                      [&order, name](Camera&) { order.push_back(name + " after"); });
  }
  rig.frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"main before", "main after", "minimap before", "minimap after",
                                             "top before", "top after"}));
  EXPECT_EQ(rig.rendering.renderer().stats().cameras, 3);

  // Hooks end with their owner (destroyed at the end of the frame).
  rig.engine.world().destroy(watcher);
  // The hooks may still run during the frame that removes their owner, so the list is cleared
  // after it and only the next frame is judged.
  rig.frames(1);
  order.clear();
  rig.frames(1);
  EXPECT_TRUE(order.empty());

  // A hook may switch its camera off just before it draws.
  main.addRenderHooks(main, [](Camera& c) { c.setEnabled(false); }, nullptr);
  // The camera is checked again after its before-hooks have run, so main drops out of this same
  // frame and two of the three cameras are drawn.
  rig.frames(1);
  EXPECT_EQ(rig.rendering.renderer().stats().cameras, 2);
}

TEST(RenderSystem, ParticlesAndTrailsSimulateHeadless) {
  Rig rig;
  Entity& fx = rig.engine.world().create("fx");
  ParticleSettings s;
  s.emissionRate = 50;
  s.startLifetime = 10;
  ParticleSystem& ps = fx.add<ParticleSystem>(s);
  // Fifty frames of 0.02 s at a rate of 50 give about 50 particles, and the 10 s lifetime keeps
  // all of them alive.
  rig.frames(50);  // about one second of frames
  EXPECT_TRUE(ps.isPlaying()) << "plays when enabled";
  EXPECT_NEAR(static_cast<double>(ps.emitter.aliveCount()), 50, 1);
  ASSERT_EQ(rig.rendering.lastScene().particles.size(), 1u);

  fx.setActive(false);
  // The clearing happens inside setActive, with no frame in between.
  EXPECT_EQ(ps.emitter.aliveCount(), 0u) << "deactivating clears the particles";
  fx.setActive(true);
  rig.frames(10);
  // Emission starts again from nothing: 10 frames are 0.2 s, which is 10 particles at 50 per
  // second, not 60.
  EXPECT_NEAR(static_cast<double>(ps.emitter.aliveCount()), 10, 1);

  Entity& runner = rig.engine.world().create("runner");
  TrailRenderer& trail = runner.add<TrailRenderer>();
  trail.trail.time = 10;
  trail.trail.minVertexDistance = 0.5f;
  // Each step of 1 unit exceeds the minimum distance of 0.5 and the points last 10 s, so each of
  // the five frames leaves one point.
  for (int i = 0; i < 5; ++i) {
    runner.transform().setPosition({static_cast<float>(i), 0, 0});
    rig.frames(1);
  }
  EXPECT_EQ(trail.trail.pointCount(), 5u);
  EXPECT_EQ(rig.rendering.lastScene().strips.size(), 1u);
}

TEST(RenderSystem, SceneLookLightsAndLines) {
  Rig rig;
  EXPECT_FALSE(rig.rendering.lastScene().environment.fog.enabled);
  Entity& look = rig.engine.world().create("look");
  look.add<RenderSettings>().environment.fog.enabled = true;
  Entity& sun = rig.engine.world().create("sun");
  // A pitch of 90 degrees turns forward from +z to straight down, hence the direction of -1 on y.
  sun.transform().setRotation(Quat::euler(90, 0, 0));
  Light& light = sun.add<Light>();
  light.intensity = 2;
  Entity& shot = rig.engine.world().create("shot");
  shot.transform().setPosition({0, 0, 5});
  LineRenderer& line = shot.add<LineRenderer>();
  line.line.worldSpace = false;
  // The count comes first because setPosition writes only to existing points; with two of them,
  // index 7 is dropped and does not grow the line.
  line.setPositionCount(2);
  line.setPosition(1, {0, 0, 10});
  line.setPosition(7, {1, 1, 1});  // out of range: ignored
  rig.frames(1);
  const RenderScene& s = rig.rendering.lastScene();
  EXPECT_TRUE(s.environment.fog.enabled);
  ASSERT_EQ(s.lights.size(), 1u);
  EXPECT_NEAR(s.lights[0].direction.y, -1, 1e-5f) << "shines along the entity's forward";
  ASSERT_EQ(s.strips.size(), 1u);
  // The line is in local space, so its point at z = 10 is carried by the entity at z = 5 to z =
  // 15.
  EXPECT_EQ(s.strips[0].points[1].position, (Vec3{0, 0, 15}));
}

// The request is only stored on the engine's screen; the next frame hands it to the renderer, even
// with no window to resize.
TEST(RenderSystem, TheGamesScreenRequestSetsTheRenderingResolution) {
  Rig rig;
  rig.engine.screen.setResolution(960, 432, true);
  rig.frames(1);
  EXPECT_EQ(rig.rendering.renderer().screenSize(), (PixelSize{960, 432}));
}

// The parts come back in the order they were added to the model, so index 0 is the frame and 1 and
// 2 are the wheels.
TEST(RenderSystem, ModelPartsBecomeChildEntities) {
  Rig rig;
  Model bike;
  bike.name = "Moto";
  bike.add("Quadro", rig.box, {0, 0.6f, 0}, colors::red, {0.3f, 0.4f, 1.6f});
  bike.add("RodaFrente", rig.box, {0, 0.35f, 0.7f}, Color::black());
  bike.add("RodaTras", rig.box, {0, 0.35f, -0.7f}, Color::black());
  Entity& root = rig.engine.world().create("Moto");
  // Set before the parts are made, since they take their layer from the root.
  root.layer = 2;
  root.transform().setPosition({5, 0, 0});
  const auto parts = addModelParts(root, bike);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(root.child("RodaTras"), parts[2]);
  EXPECT_EQ(parts[0]->transform().localScale(), (Vec3{0.3f, 0.4f, 1.6f}));
  // Part positions are relative to the root: (0, 0.35, 0.7) under a root at (5, 0, 0).
  EXPECT_EQ(parts[1]->transform().position(), (Vec3{5, 0.35f, 0.7f}));
  EXPECT_EQ(parts[1]->layer, 2);
  const MeshRenderer* front = parts[1]->get<MeshRenderer>();
  // The two black wheels share one material object; the red part needs its own.
  EXPECT_EQ(front->sharedMaterial(), parts[2]->get<MeshRenderer>()->sharedMaterial()) << "one material per colour";
  EXPECT_NE(front->sharedMaterial(), parts[0]->get<MeshRenderer>()->sharedMaterial());
  EXPECT_EQ(parts[0]->get<MeshRenderer>()->material()->color, colors::red);
  rig.frames(1);
  EXPECT_EQ(rig.rendering.lastScene().meshes.size(), 3u);
}

}  // namespace
}  // namespace engine
