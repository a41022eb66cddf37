#pragma once
// One button per race circuit: it names a race room after the circuit and creates it.
#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class CreateRoomMenu;

class BotaoCorrida : public engine::Component {
 public:
  engine::Ref<engine::Text> titulo;
  std::string nomeCorrida = "[RACING]";
  std::string cena;
  int idCircuito = 0;
  engine::Ref<CreateRoomMenu> _createRoomMenu;
  engine::Ref<engine::Entity> conteudoCorrida;
  engine::Ref<engine::Toggle> btnModoServidor;
  std::string tituloBR, tituloES, tituloEN;
  engine::Ref<engine::Component> _mainMenuTraducao;  // the lobby texts (offers "TraduzirTelaCorrida")
  std::vector<std::string> letras;
  void start() override;
  void Click_BotaoCorrida();
  const engine::MethodTable* methods() const override;
};

}  // namespace game
