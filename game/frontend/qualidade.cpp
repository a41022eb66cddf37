/*
 * The saved quality index becomes an engine preset plus a far clip distance for one camera.
 * QualidadeGrafica reads the index at start and applies one of five levels; Qualidade does so with
 * four levels and writes the index back, also when its dropdown changes. The remaining components
 * stand apart: one sets screen values once, one removes fog around a camera's drawing, and one
 * runs the pause panel and its sound mix.
 */
#include "game/frontend/qualidade.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/render/render_settings.h"
#include "engine/core/world.h"
#include "game/state/variaveis_globais.h"

namespace game {

void PresetGrafico::Aplicar(engine::Engine& e, int preset) {
  atual = preset;
  e.screen.qualityLevel = preset;
}

// --- five levels ---

void QualidadeGrafica::nivel(int preset, float distancia) {
  PresetGrafico::Aplicar(engine(), preset);
  if (engine::Camera* c = cam.get()) c->farClip = distancia;
}

void QualidadeGrafica::start() {
  qualidade = VariaveisGlobais::qualidadeJogo;
  ChecarQualidade();
}

void QualidadeGrafica::ChecarQualidade() {
  // An index outside 0 to 4 changes neither the preset nor the view distance.
  switch (qualidade) {
    case 0: Low(); break;
    case 1: Medium(); break;
    case 2: High(); break;
    case 3: VeryHigh(); break;
    case 4: Ultra(); break;
    default: break;
  }
}

void QualidadeGrafica::Low() { nivel(0, perto); }
void QualidadeGrafica::Medium() { nivel(1, moderada); }
void QualidadeGrafica::High() { nivel(2, longe); }
void QualidadeGrafica::VeryHigh() { nivel(3, maislonge); }
void QualidadeGrafica::Ultra() { nivel(4, muitoLonge); }

// --- four levels ---

void Qualidade::nivel(int preset, float distancia, int qualidadeJogo) {
  PresetGrafico::Aplicar(engine(), preset);
  if (engine::Camera* c = cam.get()) c->farClip = distancia;
  VariaveisGlobais::qualidadeJogo = qualidadeJogo;
}

void Qualidade::start() {
  qualidade = VariaveisGlobais::qualidadeJogo;
  switch (qualidade) {
    case 0: Low(); break;
    case 1: Medium(); break;
    case 2: High(); break;
    case 3: Ultra(); break;
    default: break;
  }
}

void Qualidade::Low() { nivel(0, perto, 0); }
void Qualidade::Medium() { nivel(1, moderada, 1); }
void Qualidade::High() { nivel(2, longe, 2); }
// Preset and saved index differ here: Ultra applies engine preset 4 but stores 3, the number that
// start() and the dropdown use for it.
void Qualidade::Ultra() { nivel(4, muitoLonge, 3); }

void Qualidade::MudarOpcao() {
  const engine::Dropdown* d = dropdown.get();
  if (!d) return;
  switch (d->value()) {
    case 0: Low(); break;
    case 1: Medium(); break;
    case 2: High(); break;
    case 3: Ultra(); break;
    default: break;
  }
}

const engine::MethodTable* Qualidade::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<Qualidade>({{"MudarOpcao", &Qualidade::MudarOpcao}});
  return &t;
}

// --- frame rate ---

void Fixar60::start() {
  // On desktop this sets the rendering resolution; the window keeps the player's size.
  engine().screen.setResolution(960, 432, true);
  engine().screen.sleepTimeout = -1;  // never dim or sleep
  engine().screen.targetFrameRate = 60;
  setEnabled(false);
}

// --- no fog ---

void NoFog::start() {
  const engine::RenderSettings* s = world().findObjectOfType<engine::RenderSettings>();
  doWeHaveFogInScene = s && s->environment.fog.enabled;
  engine::Camera* c = get<engine::Camera>();
  if (!c) return;
  cam_ = engine::refTo(c);
  // The camera's fog setting is put aside before it draws and restored afterwards, including the
  // empty state of the optional. The hooks capture this, so onDestroy() must take them off.
  c->addRenderHooks(
      *this, [this](engine::Camera& cm) { antes_ = cm.fog; cm.fog = false; },
      [this](engine::Camera& cm) { cm.fog = antes_; });
}

void NoFog::onDestroy() {
  if (engine::Camera* c = cam_.get()) c->removeRenderHooks(*this);
}

// --- pause ---

void PauseManager::update() {
  if (engine::Entity* f = fps.get()) {
    const engine::Toggle* t = checkBoxFps.get();
    f->setActive(t && t->isOn());
  }
  if (input().buttonDown("btnPause")) Pause();
}

void PauseManager::Pause() {
  // Toggles the panel alone; the time scale stays as it is.
  if (engine::Entity* p = pausePainel.get()) p->setActive(!p->activeSelf());
}

void PauseManager::Lowpass() {
  // A time scale of 0 picks the paused mix, which takes the master group to 0.15; other values
  // bring it back to 1.
  engine::transitionToSnapshot(engine(), time().timeScale != 0 ? unpaused : paused, 0.01f);
}

void PauseManager::Quit() { engine().quit(); }

const engine::MethodTable* PauseManager::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<PauseManager>({
      {"Pause", &PauseManager::Pause},
      {"Lowpass", &PauseManager::Lowpass},
      {"Quit", &PauseManager::Quit},
  });
  return &t;
}

}  // namespace game
