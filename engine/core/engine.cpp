/*
 * Runs the frame loop and changes scenes by building new content in a separate staging World,
 * which the live world then adopts. Load requests are only recorded when made; frame() applies
 * them as its last step, after every system's endFrame. A background build fills its staging world
 * on its own thread and signals completion through the atomic built_ flag, while the scene itself
 * starts on the thread that calls frame().
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {
Engine* gInstance = nullptr;
}

Engine::Engine(EngineConfig config) : random(config.seed), language(config.language), config_(config) {
  world_ = std::make_unique<World>(this, true);
  previousInstance_ = gInstance;
  gInstance = this;
}

Engine::~Engine() {
  // The builder thread must be joined first: it writes into the staging world, and destroying a
  // joinable std::thread terminates the program.
  abandonAsync();
  world_.reset();
  if (gInstance == this) gInstance = previousInstance_;
}

Engine* Engine::instance() { return gInstance; }

void Engine::removeSystem(System* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

void Engine::frame(float unscaledDt) {
  unscaledDt = std::max(0.0f, unscaledDt);
  time.unscaledDeltaTime = unscaledDt;
  // The cap applies before the scale: with a maximum of 0.1 and a scale of 0.5, a 0.4 s frame
  // gives 0.05, while unscaledTime still advances by 0.4.
  time.deltaTime = std::min(unscaledDt, time.maximumDeltaTime) * time.timeScale;
  ++time.frameCount;
  time.unscaledTime += unscaledDt;
  time.time += time.deltaTime;

  for (System* s : systems_) s->pollInput(*this);
  input.beginFrame(unscaledDt);
  for (System* s : systems_) s->networkDispatch(*this);

  physicsSteps();

  world_->runUpdate();
  world_->resumeRoutines(false);
  world_->runLateUpdate();
  for (System* s : systems_) s->render(*this);
  world_->processDestroys();
  input.endFrame();
  for (System* s : systems_) s->endFrame(*this);
  applyPendingLoad();
}

void Engine::physicsSteps() {
  if (time.timeScale <= 0.0f || time.fixedDeltaTime <= 0.0f) return;
  // Time short of a whole step carries over: with a 0.02 step, a 0.05 s frame runs two steps and
  // leaves 0.01.
  physicsAccumulator_ += time.deltaTime;
  const double step = time.fixedDeltaTime;
  // Tolerate float rounding so that 0.02 + 0.02 + ... lands on whole steps.
  while (physicsAccumulator_ + 1e-7 >= step) {
    physicsAccumulator_ -= step;
    time.inPhysicsStep = true;
    input.beginPhysicsStep();
    world_->runPhysicsStep();
    for (System* s : systems_) s->simulate(*this, time.fixedDeltaTime);
    ++time.physicsStepCount;
    time.fixedTime += step;
    world_->resumeRoutines(true);
    input.endPhysicsStep();
    time.inPhysicsStep = false;
  }
  // The tolerance can start a step slightly early and leave a tiny negative remainder, which is
  // dropped here.
  if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

int Engine::sceneIndex() const {
  auto i = scenes.indexOf(sceneName_);
  return i ? *i : -1;
}

bool Engine::loadScene(const std::string& name) {
  if (!scenes.builder(name)) {
    log("scene load failed: no scene named \"" + name + "\" in the build");
    return false;
  }
  abandonAsync();
  // Replaces any earlier request. The name was checked above, as applyPendingLoad() dereferences
  // the builder without a test.
  pending_ = PendingLoad{name};
  return true;
}

bool Engine::loadScene(int buildIndex) {
  const std::string* name = scenes.nameAt(buildIndex);
  if (!name) {
    log("scene load failed: no scene at build index " + std::to_string(buildIndex));
    return false;
  }
  return loadScene(*name);
}

std::shared_ptr<const SceneLoad> Engine::failedLoad(const std::string& what) {
  log("scene load failed: " + what);
  auto op = std::make_shared<SceneLoad>();
  // Callers get a non-null handle that already reads as abandoned, so they can poll it like any
  // other.
  op->abandoned_ = true;
  return op;
}

std::shared_ptr<const SceneLoad> Engine::loadSceneAsync(const std::string& name) {
  const SceneBuilder* build = scenes.builder(name);
  if (!build) return failedLoad("no scene named \"" + name + "\" in the build");
  abandonAsync();
  pending_.reset();
  auto a = std::make_unique<AsyncLoad>();
  a->op = std::make_shared<SceneLoad>();
  a->op->name_ = name;
  a->staging = std::make_unique<World>(this, false);
  // These raw pointers stay valid because AsyncLoad owns both objects and the thread is joined
  // before it is released.
  World* staging = a->staging.get();
  SceneLoad* op = a->op.get();
  SceneBuilder builder = *build;
  // The build runs inside the platform, off the main thread: builders only
  // create entities and components; no hook runs until the scene starts.
  a->thread = std::thread([staging, op, builder] {
    builder(*staging);
    op->progress_.store(1.0f);
    // Set last, since the main thread takes it as the sign that the staging world is complete.
    op->built_.store(true);
  });
  std::shared_ptr<const SceneLoad> result = a->op;
  async_ = std::move(a);
  return result;
}

std::shared_ptr<const SceneLoad> Engine::loadSceneAsync(int buildIndex) {
  const std::string* name = scenes.nameAt(buildIndex);
  if (!name) return failedLoad("no scene at build index " + std::to_string(buildIndex));
  return loadSceneAsync(*name);
}

void Engine::abandonAsync() {
  if (!async_) return;
  // A build can't be interrupted, so this blocks until the builder returns.
  if (async_->thread.joinable()) async_->thread.join();
  async_->op->abandoned_ = true;
  async_.reset();
}

void Engine::applyPendingLoad() {
  if (pending_) {
    const std::string name = pending_->name;
    pending_.reset();
    World staging(this, false);
    (*scenes.builder(name))(staging);
    startScene(name, staging);
    return;
  }
  if (async_) {
    // Progress the builder reported, as the loader's 0..1 share.
    if (!async_->op->built_.load()) {
      // Capped below 1, so progress() reports at most 0.891 until the build is finished.
      async_->op->progress_.store(std::min(0.99f, async_->staging->progress()));
      return;
    }
    async_->thread.join();
    // Emptying async_ before the scene starts lets a hook request another load, which is then
    // handled at the end of a later frame.
    auto a = std::move(async_);
    startScene(a->op->name_, *a->staging);
    a->op->done_ = true;
  }
}

void Engine::startScene(const std::string& name, World& staging) {
  for (System* s : systems_) s->sceneUnloading(*this);
  world_->clearForLoad();
  physicsAccumulator_ = 0.0;
  // Set before adoption, so code that runs during it reads the new scene's name.
  sceneName_ = name;
  log("scene: " + name);
  world_->adopt(staging);
  for (System* s : systems_) s->sceneStarted(*this, name);
}

Entity* Engine::instantiate(const std::string& templateName, Vec3 position, const Quat& rotation, Entity* parent) {
  const TemplateBuilder* build = templates.find(templateName);
  if (!build) {
    log("instantiate failed: no template named \"" + templateName + "\"");
    return nullptr;
  }
  World staging(this, false);
  Entity& root = staging.create(templateName);
  // The pose is set before the builder runs, so the builder can read or override it.
  root.transform().setLocalPosition(position);
  root.transform().setLocalRotation(rotation);
  (*build)(root);
  std::vector<Entity*> roots = world_->adopt(staging, nullptr);
  Entity* made = roots.empty() ? nullptr : roots.front();
  // Parenting comes after adoption, so the entity is still a root while it is being adopted.
  if (made && parent) made->transform().setParent(parent, true);
  return made;
}

}  // namespace engine
