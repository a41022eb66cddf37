#pragma once
// The lobby's drop-downs: room mode and player count.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui.h"

namespace game {

// What the three drop-downs share: the control, the selection and the player count.
class DropdownBase : public engine::Component {
 public:
  engine::Ref<engine::Dropdown> menu;  // on the same entity
  std::string texto;
  int index = 0;
  int quantidade = 2;
  std::string tipo;
  engine::Ref<engine::Entity> btnCrearSala, btnCrearCorrida;

  void onCreate() override;
  // The selected option's text read as the player count (a text that is no number keeps the count).
  void MudarOpcao();
  const engine::MethodTable* methods() const override;
  virtual void MudarOpcaoTexto() = 0;

 protected:
  // Reads the selection into index and tipo.
  void lerSelecao();
  int quantidadeInicial_ = 2;
};

class DropdownMenu : public DropdownBase {
 public:
  engine::Ref<engine::Entity> dropdownqtd;
  void MudarOpcaoTexto() override;
};

class DropdownMenuQuantidade : public DropdownBase {
 public:
  std::vector<std::string> qtdJogadores, valores;
  bool corrida = false;
  void MudarOpcaoTexto() override;
};

class DropdownCorrida : public DropdownBase {
 public:
  DropdownCorrida() { quantidadeInicial_ = quantidade = 8; }
  void MudarOpcaoTexto() override;
};

}  // namespace game
