/*
 * Turns the option picked in a lobby drop-down into a player count and into the choice between two
 * create buttons. The methods that react to a change call lerSelecao first, so index and tipo are
 * fresh before anything is decided from them. MudarOpcao then reads a count out of the text, while
 * the MudarOpcaoTexto overrides switch btnCrearSala and btnCrearCorrida.
 */
#include "game/lobby/dropdowns.h"

#include "engine/core/entity.h"
#include "game/lobby/nomes_sala.h"
#include "game/lobby/ui_lobby.h"

namespace game {

void DropdownBase::onCreate() {
  if (auto* d = get<engine::Dropdown>()) menu = engine::refTo(d);
  quantidade = quantidadeInicial_;
}

// A missing control reads as index 0 with an empty text, which the overrides below handle like a
// selected default option.
void DropdownBase::lerSelecao() {
  engine::Dropdown* d = menu.get();
  index = d ? d->value() : 0;
  tipo = d ? d->selectedText() : std::string();
}

void DropdownBase::MudarOpcao() {
  lerSelecao();
  quantidade = LerQuantidade(tipo, quantidade);
  texto = "Index: " + std::to_string(index) + " | valor: " + std::to_string(quantidade);
}

const engine::MethodTable* DropdownBase::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<DropdownBase>({
      {"MudarOpcao", &DropdownBase::MudarOpcao},
      {"MudarOpcaoTexto", &DropdownBase::MudarOpcaoTexto},
  });
  return &t;
}

void DropdownMenu::MudarOpcaoTexto() {
  lerSelecao();
  // Indexes other than 0 and 1 leave the buttons and the count as they were.
  if (index != 0 && index != 1) return;
  const bool corrida = index == 1;
  mostrarSe(btnCrearSala, !corrida);
  mostrarSe(btnCrearCorrida, corrida);
  quantidade = corrida ? 2 : 64;
  engine::Entity* qtd = dropdownqtd.get();
  if (corrida) mostrarSe(dropdownqtd, true);
  if (qtd)
    if (auto* filho = qtd->getInChildren<DropdownMenu>(true)) filho->quantidade = quantidade;
  if (!corrida) mostrarSe(dropdownqtd, false);
}

void DropdownMenuQuantidade::MudarOpcaoTexto() {
  lerSelecao();
  const std::vector<std::string>* novas = nullptr;
  if (tipo.empty() || tipo == "MODO LIVRE") {
    mostrarSe(btnCrearSala, true);
    mostrarSe(btnCrearCorrida, false);
    novas = &qtdJogadores;
  } else if (tipo == "CORRIDA") {
    mostrarSe(btnCrearSala, false);
    mostrarSe(btnCrearCorrida, true);
    novas = &valores;
  }
  if (engine::Dropdown* d = menu.get(); d && novas) d->options.insert(d->options.end(), novas->begin(), novas->end());
}

void DropdownCorrida::MudarOpcaoTexto() {
  lerSelecao();
  if (!tipo.empty() && tipo != "FREE") return;
  mostrarSe(btnCrearSala, false);
  mostrarSe(btnCrearCorrida, true);
}

}  // namespace game
