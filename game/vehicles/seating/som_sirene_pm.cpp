/*
 * Switches a police car's siren locally and its light bar through a remote call. The siren follows
 * a key read in update() while the car is under control here. The light bar goes from
 * BotaoLigarGiroflex through LigarGiroflex to LigarGiroflexRPC, where the receiving machine checks
 * the sender before it toggles.
 */
#include "game/vehicles/seating/som_sirene_pm.h"

#include <string>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "game/vehicles/seating/ativar_carro_network.h"
#include "game/vehicles/seating/remetente.h"

namespace game {

void SomSirenePM::start() {
  if (!_ativarCarroNetwork) _ativarCarroNetwork = engine::refTo(get<AtivarCarroNetwork>());
  if (!netView) netView = engine::refTo(get<net::NetworkView>());
}

void SomSirenePM::update() {
  if (!_ativarCarroNetwork || !_ativarCarroNetwork->noControle) return;
  if (!input().buttonDown("btnSirenePM") || !netView || !netView->isMine()) return;
  // What is heard decides: parking the car may have silenced the siren meanwhile.
  const bool estavaLigado = som ? som->isPlaying() : audioLigado;
  audioLigado = !estavaLigado;
  if (!som) return;
  if (estavaLigado)
    som->stop();
  else
    som->play();
}

void SomSirenePM::BotaoLigarGiroflex() {
  if (netView && netView->isMine()) LigarGiroflex();
}

void SomSirenePM::LigarGiroflex() {
  // Without a view nothing is toggled; there is no direct local call.
  if (netView) netView->rpc("LigarGiroflexRPC", net::RpcTarget::All);
}

void SomSirenePM::LigarGiroflexRPC(engine::CallInfo info) {
  if (netView && !enviadoPeloDono(*netView.get(), info)) {
    engine::log("LigarGiroflexRPC recusado: o jogador " + std::to_string(info.sender) + " não é o dono do carro");
    return;
  }
  // The call carries no on or off value: each machine flips its own flag, so they agree as long as
  // they have handled the same calls.
  ligado = !ligado;
  if (giroflex) giroflex->setActive(ligado);
}

const engine::MethodTable* SomSirenePM::methods() const {
  static const engine::MethodTable table = engine::MethodTable::of<SomSirenePM>({
      {"BotaoLigarGiroflex", &SomSirenePM::BotaoLigarGiroflex},
      {"LigarGiroflexRPC", &SomSirenePM::LigarGiroflexRPC},
  });
  return &table;
}

}  // namespace game
