/*
 * Frame-time samples gathered in update() are averaged once per interval, and the average moves
 * the target size one step up or down. Render hooks on the camera use that size: antes() borrows a
 * target from the pool before drawing, depois() copies it to the screen and gives it back.
 * AtualizarCamera() ties the two halves together, since it puts the hooks on and resets the size
 * to the full screen.
 */
#include "game/frontend/resolucao_dinamica.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace game {

namespace resolucao {

float EscalaMinima(int larguraTela) {
  if (larguraTela > 853) return 0.4f;
  if (larguraTela <= 320) return 0.5f;
  return 0.6f;
}

Resolucao Passo(Resolucao atual, float valor, float escalaMin, int W, int H) {
  // The limit is tested before the step, so the last shrink may pass it: on a 1920 wide screen at
  // 0.4 the limit is 768, and 789 still shrinks to 750, where it stops.
  if (valor < 0 && !(atual.x > static_cast<int>(std::floor(escalaMin * static_cast<float>(W))))) return atual;
  // In single precision, as the step is given: 1000 x 0.02 is a whole 20.
  atual.x += static_cast<int>(std::floor(static_cast<float>(W) * valor));
  // floor rounds down for both signs, so at 1920 a shrink takes 39 pixels and a growth adds 38.
  atual.y += static_cast<int>(std::floor(static_cast<float>(H) * valor));
  // Both sides stay within the screen (a width-only check lets the height pass it).
  if (atual.x > W || atual.y > H) atual = {W, H};
  // And never below one pixel, however small the screen.
  atual.x = std::max(atual.x, 1);
  atual.y = std::max(atual.y, 1);
  return atual;
}

int Fps(float acumulo, int frames) {
  if (frames <= 0) return 0;
  // Rounded up: 1230 over 25 frames is 49.2 and counts as 50, which does not fall under a limit of
  // 50.
  return static_cast<int>(std::ceil(acumulo / static_cast<float>(frames)));
}

float AmostraFps(float escalaTempo, float tempoQuadro) {
  if (!(tempoQuadro > 0)) return 0;
  return escalaTempo / tempoQuadro;
}

}  // namespace resolucao

Resolucao ResolucaoDinamica::Tela() const {
  if (auto* r = engine().system<engine::RenderSystem>()) {
    const engine::PixelSize s = r->renderer().screenSize();
    return {s.width, s.height};
  }
  return {engine().screen.renderWidth, engine().screen.renderHeight};
}

void ResolucaoDinamica::start() {
  if (engine::Camera* c = cam.get()) AtualizarCamera(c);
}

void ResolucaoDinamica::AtualizarCamera(engine::Camera* camera) {
  // The hooks move with the camera: the previous one loses them, and a camera that already has
  // them does not get them twice.
  if (engine::Camera* antiga = ganchos_.get(); antiga && antiga != camera) antiga->removeRenderHooks(*this);
  cam = engine::refTo(camera);
  tempoRestante = intervaloAtualizacao;
  escalaMin = DefinirEscalaResolucao();
  resolucao = Tela();
  if (camera && ganchos_.get() != camera) {
    camera->addRenderHooks(*this, [this](engine::Camera& c) { antes(c); }, [this](engine::Camera& c) { depois(c); });
    ganchos_ = engine::refTo(camera);
  }
}

void ResolucaoDinamica::update() { ChecarFPS(); }

void ResolucaoDinamica::ChecarFPS() {
  tempoRestante -= time().deltaTime;
  acumulo += resolucao::AmostraFps(time().timeScale, time().deltaTime);
  frames += 1;
  if (tempoRestante > 0) return;
  const int fps = resolucao::Fps(acumulo, frames);
  if (engine::Text* t = res.get())
    t->text = std::to_string(fps) + " FPS | " + std::to_string(resolucao.x) + "x" + std::to_string(resolucao.y);
  acumulo = 0;
  frames = 0;
  tempoRestante = intervaloAtualizacao;
  DefinirResolucao(fps < FpsLimite ? -0.02f : 0.02f);
}

float ResolucaoDinamica::DefinirEscalaResolucao() const { return resolucao::EscalaMinima(Tela().x); }

void ResolucaoDinamica::DefinirResolucao(float valor) {
  const Resolucao tela = Tela();
  resolucao = resolucao::Passo(resolucao, valor, escalaMin, tela.x, tela.y);
}

void ResolucaoDinamica::antes(engine::Camera& c) {
  if (!enabled() || &c != cam.get()) return;
  auto* r = engine().system<engine::RenderSystem>();
  if (!r) return;
  RenderColor = r->renderer().targetPool().acquire(resolucao.x, resolucao.y, 24);
  c.target = RenderColor;
}

void ResolucaoDinamica::depois(engine::Camera& c) {
  if (!RenderColor) return;
  c.target = nullptr;
  if (auto* r = engine().system<engine::RenderSystem>()) {
    r->renderer().blitToScreen(*RenderColor);
    r->renderer().targetPool().release(RenderColor);
  }
  RenderColor.reset();
}

void ResolucaoDinamica::onDestroy() {
  // The hooks capture this and must go first; the target is cleared too in case destruction falls
  // between antes() and depois().
  if (engine::Camera* c = ganchos_.get()) {
    c->removeRenderHooks(*this);
    if (RenderColor && c->target == RenderColor) c->target = nullptr;
  }
}

}  // namespace game
