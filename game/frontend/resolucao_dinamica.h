#pragma once
// Dynamic resolution: the 3D view is rendered into an off-screen target that
// shrinks by 2 % of the screen while the frame rate is under the limit and
// grows back while it is at or above it; the target is scaled up to the screen.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"
#include "engine/render/render_target.h"
#include "engine/ui/ui.h"

namespace game {

struct Resolucao {
  int x = 0, y = 0;
  bool operator==(const Resolucao&) const = default;
};

// The rule itself, apart from the component.
namespace resolucao {
// The minimum scale of the target for a screen width.
float EscalaMinima(int larguraTela);
// One step of `valor` (+0.02 or -0.02) from `atual` on a W x H screen; the
// result always fits the screen, width and height both.
Resolucao Passo(Resolucao atual, float valor, float escalaMin, int W, int H);
// The measured frame rate of an interval: ceil(acumulo / frames), 0 for no frames.
int Fps(float acumulo, int frames);
// One frame's contribution to `acumulo`: time scale / frame time, 0 for a frame that took no time.
float AmostraFps(float escalaTempo, float tempoQuadro);
}  // namespace resolucao

class ResolucaoDinamica : public engine::Component {
 public:
  float intervaloAtualizacao = 0.5f;
  float acumulo = 0;
  int frames = 0;
  float tempoRestante = 0;
  float escalaMin = 0;
  Resolucao resolucao;
  std::shared_ptr<engine::RenderTarget> RenderColor;
  int FpsLimite = 50;
  engine::Ref<engine::Text> res;
  engine::Ref<engine::Camera> cam;
  void start() override;
  void update() override;
  void onDestroy() override;
  void AtualizarCamera(engine::Camera* camera);
  void ChecarFPS();
  float DefinirEscalaResolucao() const;
  void DefinirResolucao(float valor);
  // The screen the game renders at (the renderer's, else the engine's requested resolution).
  Resolucao Tela() const;

 private:
  void antes(engine::Camera& c);
  void depois(engine::Camera& c);
  engine::Ref<engine::Camera> ganchos_;  // the camera our render hooks are on
};

}  // namespace game
