/*
 * Turns a press on a circuit's button into a new race room. start() prepares the alphabet, the
 * title and the tag; the click joins tag, title, circuit id and random letters into a room name
 * and puts it in the menu's input field. The scene and circuit id are set after that, and
 * OnClick_CreateRoom() comes last, once they are all in place.
 */
#include "game/lobby/botao_corrida.h"

#include "engine/core/engine.h"
#include "game/frontend/idioma.h"
#include "game/lobby/criar_sala.h"
#include "game/lobby/nomes_sala.h"
#include "game/lobby/ui_lobby.h"
#include "game/state/variaveis_globais.h"

namespace game {

void BotaoCorrida::start() {
  letras.clear();
  for (char c = 'A'; c <= 'Z'; ++c) letras.emplace_back(1, c);
  escreverSe(titulo, porIdioma(tituloBR, tituloES, tituloEN));
  // Replaces whatever the field held, including its "[RACING]" default.
  nomeCorrida = TagCorrida();
}

void BotaoCorrida::Click_BotaoCorrida() {
  CreateRoomMenu* menu = _createRoomMenu.get();
  if (engine::Toggle* t = btnModoServidor.get()) t->setIsOn(false);
  if (menu) menu->nomeCena.clear();
  mostrarSe(conteudoCorrida, false);
  std::string sorteadas;
  // Five separate draws, so a letter may come twice, as in "KAKZB"; 26 letters give 11,881,376
  // possible strings. With no letters the loop ends at once and the suffix stays empty.
  for (int i = 0; i < 5 && !letras.empty(); ++i)
    sorteadas += letras[static_cast<size_t>(engine().random.range(0, static_cast<int>(letras.size())))];
  const engine::Text* t = titulo.get();
  const std::string nome = NomeSalaCorrida(nomeCorrida, t ? t->text : std::string(), idCircuito, sorteadas);
  if (menu)
    if (engine::InputField* campo = menu->_roomName.get()) campo->setText(nome);
  // Uses the assigned component if there is one, otherwise makes the call by name through the
  // world.
  if (engine::Component* traducao = _mainMenuTraducao.get()) traducao->invoke("TraduzirTelaCorrida");
  else chamarNaCena(world(), "TraduzirTelaCorrida");
  if (menu) menu->nomeCena = cena;
  VariaveisGlobais::idCircuito = idCircuito;
  if (menu) {
    menu->servidor = false;  // the toggle was switched off; the room is a race room
    menu->OnClick_CreateRoom();
  }
}

const engine::MethodTable* BotaoCorrida::methods() const {
  static const engine::MethodTable t =
      engine::MethodTable::of<BotaoCorrida>({{"Click_BotaoCorrida", &BotaoCorrida::Click_BotaoCorrida}});
  return &t;
}

}  // namespace game
