#pragma once
// Graphics quality at scene start, the frame-rate target, a camera without
// fog and the pause panel.
#include <optional>

#include "engine/audio/mixer.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace game {

// The engine quality preset in use (0 Low ... 4 Ultra), set by the quality
// components: the renderer draws by it (lights, anti-aliasing, particles, small
// far objects; engine/render/quality.h).
struct PresetGrafico {
  static inline int atual = 2;
  static void Aplicar(engine::Engine& e, int preset);
};

// Five levels: preset and view distance of `cam` by the saved quality.
class QualidadeGrafica : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  float perto = 300, moderada = 600, longe = 1000, maislonge = 1500, muitoLonge = 2000;
  float inicio = 100, final = 200;
  int qualidade = 0;
  void start() override;
  void ChecarQualidade();
  void Low();
  void Medium();
  void High();
  void VeryHigh();
  void Ultra();

 private:
  void nivel(int preset, float distancia);
};

// Four levels, on the free-roam match controller's entity.
class Qualidade : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  float perto = 250, moderada = 500, longe = 700, muitoLonge = 1000;
  float inicio = 100, final = 200;
  engine::Ref<engine::Dropdown> dropdown;
  int qualidade = 0;
  void start() override;
  void Low();
  void Medium();
  void High();
  void Ultra();
  void MudarOpcao();
  void buscarCamera(engine::Camera* camera) { cam = engine::refTo(camera); }
  const engine::MethodTable* methods() const override;

 private:
  void nivel(int preset, float distancia, int qualidadeJogo);
};

// Fixes the frame-rate target at 60 and keeps the screen awake.
class Fixar60 : public engine::Component {
 public:
  void start() override;
};

// Switches fog off while its camera draws.
class NoFog : public engine::Component {
 public:
  bool doWeHaveFogInScene = false;
  void start() override;
  void onDestroy() override;

 private:
  engine::Ref<engine::Camera> cam_;
  std::optional<bool> antes_;
};

class PauseManager : public engine::Component {
 public:
  engine::MixerSnapshot paused{"Paused", {}, {{engine::kMasterGroup, 0.15f}}};
  engine::MixerSnapshot unpaused{"Unpaused", {}, {{engine::kMasterGroup, 1.0f}}};
  engine::Ref<engine::Toggle> checkBoxFps;
  engine::Ref<engine::Entity> fps;
  engine::Ref<engine::Entity> pausePainel;
  void update() override;
  void Pause();
  void Lowpass();
  void Quit();
  const engine::MethodTable* methods() const override;
};

}  // namespace game
