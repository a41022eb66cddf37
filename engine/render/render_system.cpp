/*
 * Turns the live world into one shown frame. render() settles the resolution and quality level,
 * advances particles and trails, collects the draw list, and then lets the cameras, the UI and the
 * overlay draw in that order. scene_ carries the collected draws to the camera loop and holds raw
 * pointers into components, so it is only good while those live. Screen values pass both ways
 * through engine.screen: the requested resolution comes in, and the window and frame sizes go back
 * out.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"
#include "engine/render/skybox.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui_drawer.h"

namespace engine {

RenderSystem::RenderSystem(std::shared_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
  // ui_ stays null when headless, which is why render() tests it before use.
  if (!renderer_->headless()) ui_ = std::make_unique<UiDrawer>(*renderer_);
}
// Defined here, where UiDrawer is a complete type, because the unique_ptr member has to be able to
// delete it.
RenderSystem::~RenderSystem() = default;

void RenderSystem::collect(World& world, RenderScene& scene) {
  scene.clearDraws();
  const RenderSettings* settings = world.findObjectOfType<RenderSettings>();
  // clearDraws() leaves the environment alone, so it is assigned on every call; without settings,
  // the defaults replace what an earlier scene left.
  scene.environment = settings ? settings->environment : Environment{};
  for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh()) continue;
    scene.meshes.push_back({r->mesh(), r->material(), r->transform().localToWorld(), r->entity().layer});
  }
  for (Light* l : world.findObjectsOfType<Light>())
    if (l->enabled()) scene.lights.push_back(l->desc());
  for (ParticleSystem* p : world.findObjectsOfType<ParticleSystem>())
    if (p->enabled()) scene.particles.push_back({&p->emitter, p->material.get(), p->entity().layer});
  for (LineRenderer* l : world.findObjectsOfType<LineRenderer>()) {
    if (!l->enabled()) continue;
    scene.strips.push_back({l->line.points(l->transform().localToWorld()), l->material.get(), l->entity().layer});
  }
  // A world without an engine has no clock, so its trails are read at time 0.
  const float now = static_cast<float>(world.hasEngine() ? world.engine().time.time : 0.0);
  for (TrailRenderer* t : world.findObjectsOfType<TrailRenderer>())
    if (t->enabled()) scene.strips.push_back({t->trail.points(now), t->material.get(), t->entity().layer});
}

void RenderSystem::applyScreen(Engine& engine) {
  // What the game asks of the screen sets the rendering resolution; the
  // window keeps the player's size. The value found at the first frame is
  // the default, not a request.
  const PixelSize requested{engine.screen.renderWidth, engine.screen.renderHeight};
  Window* w = renderer_->window();
  if (!w) {
    renderer_->setResolution(requested);
  } else if (!lastRequested_) {
    lastRequested_ = requested;
  } else if (requested != *lastRequested_) {
    lastRequested_ = requested;
    // Asking for exactly the window's size drops the fixed resolution, so the frame follows later
    // window resizes. In a 1920x1080 window a change to 1280x720 is fixed, and a change back to
    // 1920x1080 follows again.
    renderer_->setResolution(requested == w->drawableSize() ? std::nullopt : std::optional<PixelSize>(requested));
  }
  if (w) {
    const PixelSize win = w->drawableSize();
    engine.screen.width = win.width;
    engine.screen.height = win.height;
    engine.screen.fullScreen = w->fullscreen();
    // Read after setResolution(), so the UI size already reflects a request made this frame.
    const PixelSize frame = renderer_->screenSize();
    engine.screen.uiWidth = frame.width;
    engine.screen.uiHeight = frame.height;
  }
}

void RenderSystem::render(Engine& engine) {
  applyScreen(engine);
  // The quality level the game asked for; only a change is applied, so a
  // renderer set up by hand keeps its settings until the game picks a level.
  const int level = std::clamp(engine.screen.qualityLevel, 0, kQualityLevels - 1);
  if (level != renderer_->qualityLevel()) renderer_->setQualityLevel(level);
  World& world = engine.world();
  const float dt = engine.time.deltaTime;
  const float emission = renderer_->quality().particleEmission;
  for (ParticleSystem* p : world.findObjectsOfType<ParticleSystem>())
    if (p->enabled()) p->simulate(dt, emission);
  // Trails are updated before collect() takes their points into the scene; a later update would
  // not show until the next frame.
  const float now = static_cast<float>(engine.time.time);
  for (TrailRenderer* t : world.findObjectsOfType<TrailRenderer>())
    if (t->enabled()) t->trail.update(t->transform().position(), now);

  collect(world, scene_);
  std::vector<Camera*> cameras;
  for (Camera* c : world.findObjectsOfType<Camera>())
    if (c->enabled()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->priority < b->priority; });

  renderer_->beginFrame();
  // The loop rewrites the environment's sky for each camera, so the scene's own is kept as the
  // fallback and put back afterwards.
  const std::shared_ptr<const Material> sceneSky = scene_.environment.sky;
  std::optional<CameraView> screenCamera;  // the last one drawn to the screen
  for (Camera* c : cameras) {
    // Runs before view() is taken, so a hook can still affect this camera's view; meshes it moves
    // keep the matrices already collected.
    c->runBeforeRender();
    if (!c->isActiveAndEnabled()) continue;  // a hook may switch it off
    const Skybox* sky = c->get<Skybox>();
    scene_.environment.sky = sky && sky->enabled() && sky->material ? sky->material : sceneSky;
    const CameraView view = c->view();
    renderer_->drawCamera(scene_, view);
    // The walk goes from low to high priority, so the last assignment wins; it stays empty when no
    // camera draws to the screen.
    if (!view.target) screenCamera = view;
    c->runAfterRender();
  }
  scene_.environment.sky = sceneSky;
  // The last camera may have drawn into its own target, so the screen is bound again for the UI
  // and overlay.
  renderer_->bindScreen();
  if (ui_) ui_->draw(engine, screenCamera ? &*screenCamera : nullptr);
  if (overlay) overlay(engine);
  renderer_->present();
}

}  // namespace engine
