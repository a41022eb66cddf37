/*
 * Follows the joined room from its first listed player to the start of the match. A race room that
 * fills up leads to PedirInicio, by toggle or by button; the "StartTime" change then brings up the
 * waiting canvas, and the countdown's end calls StartGame. A free-roam room skips all that and
 * starts as soon as another player enters. The three private flags make the request, the waiting
 * screen and the start happen once per component.
 */
#include "game/lobby/lista_jogadores.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/lobby/contagem.h"
#include "game/lobby/criar_sala.h"
#include "game/lobby/dropdowns.h"
#include "game/lobby/nomes_sala.h"
#include "game/lobby/ui_lobby.h"

namespace game {

void PlayerListing::SetPlayerInfo(const net::Player& player) {
  Player = player;
  escreverSe(_text, engine::escapeRichText(player.nickname));
}

net::Client* PlayerListingMenu::cliente() {
  net::NetworkService* s = servicoDe(*this);
  return s ? &s->client() : nullptr;
}

void PlayerListingMenu::onCreate() {
  net::Client* c = cliente();
  // The mode comes from the joined room's name: no race tag means free roam.
  nomeSala = c ? c->roomName() : std::string();
  // Needs a joined room as well as a missing tag: outside a room the name proves nothing, so
  // servidor stays false.
  servidor = c && c->inRoom() && !TemTagCorrida(nomeSala);
  GetCurrentRoomPlayers();
  if (DropdownMenu* d = dropdownMenu.get()) qtdPlayers = d->quantidade;
  // Clamped before the narrowing cast, since 300 would otherwise wrap to 44 in a uint8_t. Once in
  // a room, update replaces this value with the room's own limit.
  playerRoomMax = static_cast<uint8_t>(std::clamp(qtdPlayers, 0, 255));
  mostrarSe(botaoStart, false);
  if (!c || !c->isHost()) mostrarSe(botaoInicioRapido, false);
  mostrarSe(botaoCreateRoom, false);
  VerificarSalaCheia();  // the player who fills the room sees it full too
}

void PlayerListingMenu::onEnable() {
  // The callback captures this, so onDisable has to take the component out of the countdown again.
  contagem_ = CountdownTimer::Entrar(*this, [this] { OnCountDownTimeIsExpired(); });
}

void PlayerListingMenu::onDisable() { CountdownTimer::Sair(contagem_, this); }

void PlayerListingMenu::update() {
  net::Client* c = cliente();
  // Connected but in no room shows "Erro" too: there is no room to read.
  if (!c || !c->isConnected() || !c->inRoom()) {
    escreverSe(textMinhaSala, "Erro");
    return;
  }
  playerRoomMax = c->roomOptions().maxPlayers;
  escreverSe(textMinhaSala, std::to_string(c->playerCount()) + "/" + std::to_string(playerRoomMax));
  escreverSe(textNomeMenu, engine::escapeRichText(c->roomName()));
}

void PlayerListingMenu::GetCurrentRoomPlayers() {
  net::Client* c = cliente();
  if (!c || !c->inRoom()) return;
  for (const net::Player& p : c->players()) AddPlayerListing(p);
}

void PlayerListingMenu::AddPlayerListing(const net::Player& player) {
  engine::Entity* content = _content.get();
  if (!content || !_playerListing) return;
  PlayerListing& row = _playerListing(*content);
  row.SetPlayerInfo(player);
  _listing.push_back(engine::refTo(&row));
}

void PlayerListingMenu::desativarMenus() {
  // Stops at the first component whose invoke reports success; the others are not asked.
  if (engine::Entity* m = menuManager.get())
    for (const auto& comp : m->components())
      if (comp->invoke("DesativarCanvas")) break;
}

void PlayerListingMenu::onPlayerEnteredRoom(const net::Player& p) {
  engine::log(p.nickname + " OnPlayerEnteredRoom");
  AddPlayerListing(p);
  net::Client* c = cliente();
  if (!c) return;
  // The row is added before this branch, so the list is complete even when the match starts at
  // once.
  if (servidor) {
    desativarMenus();
    mostrarSe(loadTela, true);
    mostrarSe(botaoSair, false);
    StartGame();
    return;
  }
  VerificarSalaCheia();
}

void PlayerListingMenu::VerificarSalaCheia() {
  net::Client* c = cliente();
  // Full means the count equals the limit, as with 4 of 4. Free-roam rooms return here because
  // onPlayerEnteredRoom starts them.
  if (!c || !c->inRoom() || servidor || c->playerCount() != c->roomOptions().maxPlayers) return;
  engine::Entity* rapido = botaoInicioRapido.get();
  engine::Toggle* toggle = rapido ? rapido->getInChildren<engine::Toggle>(true) : nullptr;
  if (toggle && toggle->isOn()) PedirInicio();
  else mostrarSe(botaoStart, true);
}

void PlayerListingMenu::PedirInicio() {
  net::Client* c = cliente();
  // The button and the quick-start toggle can both lead here; the flag lets one request through.
  // Outside a room the flag stays unset, so a later call can still ask.
  if (inicioPedido_ || !c || !c->inRoom()) return;
  inicioPedido_ = true;
  PedirInicioDaSala(*c);
}

void PlayerListingMenu::Botao_StartGame() {
  PedirInicio();
  mostrarSe(botaoStart, false);
}

void PlayerListingMenu::onRoomPropertiesUpdate(const engine::ValueMap& changed) {
  // Property changes without "StartTime" are ignored, and so is a start time that arrives after
  // the match has begun.
  if (!changed.count("StartTime") || esperaMostrada_ || partidaIniciada_) return;
  esperaMostrada_ = true;
  desativarMenus();
  mostrarSe(botaoSair, false);
  mostrarSe(botaoStart, false);
  mostrarSe(canvasEspera, true);
}

void PlayerListingMenu::OnCountDownTimeIsExpired() { StartGame(); }

void PlayerListingMenu::StartGame() {
  // Reached both from the countdown and from a player entering a free-roam room, so the second
  // arrival must do nothing.
  if (partidaIniciada_) return;
  partidaIniciada_ = true;
  if (CreateRoomMenu* m = _createRoomMenu.get()) m->StartGame();
  entity().setActive(false);
}

void PlayerListingMenu::onPlayerLeftRoom(const net::Player& p) {
  // Matched by player number, because two players may carry the same nickname. References whose
  // row is already gone are passed over.
  auto it = std::find_if(_listing.begin(), _listing.end(), [&](const engine::Ref<PlayerListing>& r) {
    const PlayerListing* l = r.get();
    return l && l->Player.number == p.number;
  });
  if (it == _listing.end()) return;
  // The row's entity is destroyed through the iterator first; after the erase that iterator is no
  // longer valid.
  if (PlayerListing* l = it->get()) world().destroy(l->entity());
  _listing.erase(it);
}

void PlayerListingMenu::onMasterClientSwitched(int32_t) {
  // The new host is offered the quick start the old one had.
  if (net::Client* c = cliente(); c && c->isHost()) mostrarSe(botaoInicioRapido, true);
}

void PlayerListingMenu::Botao_SairDaSala() {
  // Leaving is the first of two steps: onLeftRoom ends the connection afterwards.
  if (net::Client* c = cliente()) c->leaveRoom();
}

void PlayerListingMenu::onLeftRoom() {
  engine::log("OnLeftRoom");
  if (net::Client* c = cliente()) c->disconnect();
}

const engine::MethodTable* PlayerListingMenu::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<PlayerListingMenu>({
      {"Botao_StartGame", &PlayerListingMenu::Botao_StartGame},
      {"Botao_SairDaSala", &PlayerListingMenu::Botao_SairDaSala},
  });
  return &t;
}

}  // namespace game
