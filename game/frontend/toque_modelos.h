#pragma once
// Taps on the 3D character models of a menu: a press that no UI element took,
// near a model as the main camera sees it, released near the same model,
// reaches that model's pointer hooks (ValorGameObjeto records the choice).
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"

namespace game {

class ToqueModelos : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Entity> modelos;  // the models are its children
  float alturaAlvo = 1.0f;              // metres above a model's feet where it is aimed at
  float raioToque = 0.09f;              // reach of a tap, as a share of the screen height
  void update() override;
  // The model under a pointer position (screen pixels, origin bottom-left), or null.
  engine::Entity* ModeloEm(engine::Vec2 ponteiro) const;

 private:
  bool segurando_ = false;
  engine::Ref<engine::Entity> tocado_;
};

}  // namespace game
