#pragma once
// The settings scene: back, contact and cloud buttons, progress deletion and
// the graphics quality drop-down.
#include <string>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace game {

class MenuConfiguracao : public engine::Component {
 public:
  std::string nomeCena = "Loading";
  void BotaoVoltar();
  void Botao_Contato();
  void BotaoRestaurarNuvem();
  void BotaoCadastroNuvem();
  void BotaoDeletarDados();
  const engine::MethodTable* methods() const override;
};

class QualidadeMenuConfig : public engine::Component {
 public:
  engine::Ref<engine::Entity> drop;
  engine::Ref<engine::Dropdown> dropdown;
  int qualidade = 0;
  void MudarDropdown(engine::Entity* menu);
  void update() override;
  void MudarOpcao();
  const engine::MethodTable* methods() const override;
};

}  // namespace game
