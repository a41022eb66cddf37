#pragma once
// The engine: time, input, the random source, the live world, scenes and
// templates, the platform systems and the frame loop.
//
// One frame:
//   input poll -> network dispatch -> zero or more physics steps (each:
//   components' physicsStep, then the simulation, then collision and trigger
//   callbacks, then routines waiting for a physics step) -> update -> routines
//   (frame and time waits) -> late update -> rendering -> deferred destruction
//   -> a pending scene load.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/language.h"
#include "engine/core/scenes.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/random.h"

namespace engine {

class Engine;
class SettingsStore;

// A platform layer plugged into the frame (physics, rendering, sound, network...).
class System {
 public:
  virtual ~System() = default;
  virtual void pollInput(Engine&) {}
  virtual void networkDispatch(Engine&) {}
  // One physics step: simulate `dt`, then dispatch collision and trigger callbacks.
  virtual void simulate(Engine&, float /*dt*/) {}
  virtual void render(Engine&) {}
  virtual void endFrame(Engine&) {}
  // Around a scene change: before the old entities go, after the new ones started.
  virtual void sceneUnloading(Engine&) {}
  virtual void sceneStarted(Engine&, const std::string& /*name*/) {}
};

struct Screen {
  int width = 1280, height = 720;  // the window (or the virtual screen, headless)
  int renderWidth = 1280, renderHeight = 720;  // the resolution the game asked for
  // The size the UI is laid out and hit-tested at: the frame the game renders,
  // which may be fitted into a window of another size (0: width and height).
  int uiWidth = 0, uiHeight = 0;
  int layoutWidth() const { return uiWidth > 0 ? uiWidth : width; }
  int layoutHeight() const { return uiHeight > 0 ? uiHeight : height; }
  bool fullScreen = false;
  int targetFrameRate = -1;  // -1: no cap beyond vsync
  int sleepTimeout = 0;
  bool fullScreenRequested = false;  // what the game last asked for; the window follows the player's choice
  // The graphics quality level the game asked for, 0 Low ... 4 Ultra; the
  // renderer applies it (engine/render/quality.h).
  int qualityLevel = 2;
  // What the game asks of the device's screen: on desktop this sets the
  // rendering resolution, and the window keeps the player's size.
  void setResolution(int w, int h, bool fullScreen) {
    renderWidth = w;
    renderHeight = h;
    fullScreenRequested = fullScreen;
  }
};

// A background scene load: progress 0..0.9 while loading, then done once the
// scene has started.
class SceneLoad {
 public:
  float progress() const { return done_ ? 1.0f : 0.9f * std::min(1.0f, progress_.load()); }
  bool isDone() const { return done_; }
  bool abandoned() const { return abandoned_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class Engine;
  std::string name_;
  std::atomic<float> progress_{0.0f};
  std::atomic<bool> built_{false};
  bool done_ = false;
  bool abandoned_ = false;
};

struct EngineConfig {
  uint64_t seed = 12345;
  bool headless = true;
  Language language = Language::English;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the last one constructed and still alive).
  static Engine* instance();

  Time time;
  Input input;
  Random random;
  Screen screen;
  SceneRegistry scenes;
  TemplateRegistry templates;
  Language language = Language::English;
  // The player's settings store (opened by the program; may be null in tests that need none).
  SettingsStore* settings = nullptr;
  bool headless() const { return config_.headless; }
  const EngineConfig& config() const { return config_; }

  World& world() { return *world_; }

  // Systems run in the order added; the engine does not own them.
  void addSystem(System* s) { systems_.push_back(s); }
  void removeSystem(System* s);
  template <class S>
  S* system() const {
    for (System* s : systems_)
      if (auto* t = dynamic_cast<S*>(s)) return t;
    return nullptr;
  }

  // Runs one frame of `unscaledDt` real seconds.
  void frame(float unscaledDt);

  // Single-scene loads, taking effect at the end of the frame. When two loads
  // are asked for in one frame, the last one wins; an abandoned background load
  // reports abandoned() and never done.
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  std::shared_ptr<const SceneLoad> loadSceneAsync(const std::string& name);
  std::shared_ptr<const SceneLoad> loadSceneAsync(int buildIndex);
  const std::string& sceneName() const { return sceneName_; }
  int sceneIndex() const;
  bool hasPendingLoad() const { return pending_.has_value() || static_cast<bool>(async_); }

  // Instantiates a template at a pose, as a root or under `parent`; creation
  // runs at once for an active template, start comes later. Null (and a log
  // line) for an unknown template.
  Entity* instantiate(const std::string& templateName, Vec3 position, const Quat& rotation, Entity* parent = nullptr);

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  struct PendingLoad {
    std::string name;
  };
  struct AsyncLoad {
    std::shared_ptr<SceneLoad> op;
    std::unique_ptr<World> staging;
    std::thread thread;
  };
  void physicsSteps();
  void applyPendingLoad();
  void startScene(const std::string& name, World& staging);
  void abandonAsync();
  std::shared_ptr<const SceneLoad> failedLoad(const std::string& what);

  EngineConfig config_;
  std::unique_ptr<World> world_;
  std::vector<System*> systems_;
  std::optional<PendingLoad> pending_;
  std::unique_ptr<AsyncLoad> async_;
  std::string sceneName_;
  double physicsAccumulator_ = 0.0;
  bool quitRequested_ = false;
  Engine* previousInstance_ = nullptr;
};

}  // namespace engine
