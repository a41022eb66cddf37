#pragma once
// A third-person camera that glides between slot positions around the
// character while looking at it (key C: next slot), or stays pinned above a
// centre point (key M toggles).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class camera3pessoa : public engine::Component {
 public:
  engine::Ref<engine::Entity> Personagem;
  std::vector<engine::Ref<engine::Entity>> posicoes;
  int indice = 0;
  float velocidadeDeMovimento = 2;
  engine::Ref<engine::Entity> posCamCentro;
  bool centralizar = false;

  void start() override;
  void update() override;
  void lateUpdate() override;
  // Waits 5 seconds, then unpins the camera.
  engine::Routine Tempo();
};

}  // namespace game
