/*
 * Keeps the lobby's rows in step with rooms that appear and vanish, and turns a tap on a row into
 * a join. The tap goes from the row to its list's Entrar, which lets one join wait for an answer
 * at a time. When the join was asked for, the row reads its room's name and, for a race, stores
 * the circuit in VariaveisGlobais::idCircuito. The answer arrives at the list, where onJoinedRoom
 * switches the canvases.
 */
#include "game/lobby/lista_salas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/lobby/criar_sala.h"
#include "game/lobby/nomes_sala.h"
#include "game/lobby/ui_lobby.h"
#include "game/state/variaveis_globais.h"

namespace game {

// --- one row ---

void RoomListing::SetRoomInfo(const net::RoomListEntry& info) {
  RoomInfo = info;
  txtModoJogo = TextoModoLivre();
  escreverSe(_text, engine::escapeRichText(info.name));
  escreverSe(txtQtdPlayer, std::to_string(info.playerCount) + " / " + std::to_string(info.maxPlayers));
}

void RoomListing::OnClick_Button() {
  RoomListingMenu* m = menu.get();
  // A row without a list, or a join that could not be asked for, ends the tap here, before the
  // preview or the circuit is touched.
  if (!m || !m->Entrar(RoomInfo.name)) return;
  if (engine::Entity* preview = world().find("ImagemPlayer")) preview->setActive(false);
  LerTexto();
}

// Goes through the name word by word: "[CORRIDA] Porto | ID 7 | Sala abcde" matches on its first
// word and ends with idCircuito at 7. A name without a race tag only writes log lines.
void RoomListing::LerTexto() {
  for (const std::string& p : PalavrasDoNome(RoomInfo.name)) {
    if (EhTagCorrida(p)) {
      engine::log("Chamou...");
      BuscarTraducaoLoobyCorrida();
    } else {
      engine::log("Não Chamou...");
    }
  }
}

void RoomListing::BuscarTraducaoLoobyCorrida() {
  chamarNaCena(world(), "TraduzirTelaCorrida");  // the lobby's race texts
  id = RoomInfo.name;
  BuscarIDCorrida(id);
}

void RoomListing::BuscarIDCorrida(const std::string& nome) {
  // With no circuit id in the name, idCircuito keeps its earlier value.
  if (const auto n = IdCircuitoDoNome(nome)) {
    VariaveisGlobais::idCircuito = *n;
    engine::log("ID da corrida é = " + std::to_string(*n));
  }
}

const engine::MethodTable* RoomListing::methods() const {
  static const engine::MethodTable t =
      engine::MethodTable::of<RoomListing>({{"OnClick_Button", &RoomListing::OnClick_Button}});
  return &t;
}

// --- the list ---

void RoomListingMenu::onRoomListUpdate(const std::vector<net::RoomListEntry>& rooms) {
  // Finds a row by room name, the key that ties an update to its row. Rows already destroyed never
  // match.
  auto linhaDe = [&](const std::string& nome) {
    return std::find_if(_listing.begin(), _listing.end(), [&](const engine::Ref<RoomListing>& r) {
      const RoomListing* l = r.get();
      return l && l->RoomInfo.name == nome;
    });
  };
  for (const net::RoomListEntry& info : rooms) {
    auto it = linhaDe(info.name);
    if (info.removed) {
      // A removal can name a room that never got a row here.
      if (it == _listing.end()) continue;
      if (RoomListing* l = it->get()) world().destroy(l->entity());
      _listing.erase(it);
    } else if (it == _listing.end() && _roomListing) {
      engine::Entity* content = _content.get();
      if (!content) continue;
      RoomListing& row = _roomListing(*content);
      // The row needs this link before it can be tapped, since OnClick_Button gives up without it.
      row.menu = engine::refTo(this);
      row.SetRoomInfo(info);
      _listing.push_back(engine::refTo(&row));
    }
  }
}

bool RoomListingMenu::Entrar(const std::string& nome) {
  // The flag is raised once joinRoom accepts the request, and lowered by joining, failing, leaving
  // or disconnecting. Without those resets every later tap would be refused.
  if (entradaPendente) return false;
  net::NetworkService* s = servicoDe(*this);
  if (!s || !s->client().joinRoom(nome)) return false;
  entradaPendente = true;
  return true;
}

void RoomListingMenu::onJoinedRoom() {
  entradaPendente = false;
  if (RoomCanvases* r = _roomsCanvases.get()) r->MostrarSalaAtual(true);
  engine::log("OnJoinedRoom");
  // Sets the player's "score" property to zero on entering, so a result from an earlier room does
  // not carry over.
  if (net::NetworkService* s = servicoDe(*this))
    s->client().setPlayerProperties(s->client().localNumber(), {{"score", engine::Value(int32_t{0})}});
  mostrarSe(roomLintingsMenu, false);
}

void RoomListingMenu::onJoinRoomFailed(net::ErrorCode, const std::string&) { entradaPendente = false; }

void RoomListingMenu::FirtsInitialize(RoomCanvases& canvases) { _roomsCanvases = engine::refTo(&canvases); }

}  // namespace game
