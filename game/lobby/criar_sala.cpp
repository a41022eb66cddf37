/*
 * Takes the main menu from connecting to a running match. LoginCanvasMenu switches the panels and
 * supplies the nickname, which LoobyInformacoes displays and CreateRoomMenu sends to the network
 * client. CreateRoomMenu connects at start, creates or joins a room on a button press, and on the
 * host starts either a race or the free-roam level. RoomCanvases hands itself to the menus when it
 * is created, so that a created room can open the current-room panel.
 */
#include "game/lobby/criar_sala.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/frontend/idioma.h"
#include "game/lobby/boneco_net_view.h"
#include "game/lobby/dropdowns.h"
#include "game/lobby/lista_salas.h"
#include "game/lobby/nomes_sala.h"
#include "game/lobby/ui_lobby.h"
#include "game/state/variaveis_globais.h"

namespace game {

// --- panel switcher ---

void LoginCanvasMenu::onCreate() {
  desativarCanvas();
  // Read at creation because LoobyInformacoes and CreateRoomMenu copy Nickname in their start
  // methods.
  Nickname = VariaveisGlobais::nomePlayer;
}

void LoginCanvasMenu::desativarCanvas() {
  mostrarSe(createOrJoinRoomCanvas, false);
  mostrarSe(CurrentRoomCanvas, false);
}

// Unlike desativarCanvas, this leaves createOrJoinRoomCanvas alone and hides the panels inside the
// flow; the callers show the outer canvas themselves.
void LoginCanvasMenu::DesativarTodasCanvas() {
  mostrarSe(CurrentRoomCanvas, false);
  mostrarSe(roomLintingsMenu, false);
  mostrarSe(createRoomMenu, false);
}

void LoginCanvasMenu::ProximaTela() {
  mostrarSe(CanvasPrincipal, true);
  mostrarSe(createOrJoinRoomCanvas, true);
}

void LoginCanvasMenu::Botao_TelaOnline() {
  DesativarTodasCanvas();
  if (!servicoDe(*this)) return;  // offline the lobby's panels stay hidden
  mostrarSe(createOrJoinRoomCanvas, true);
  mostrarSe(roomLintingsMenu, true);
  // Going back to the room list also leaves the current room, so the player is not still counted
  // in a room whose panel is hidden.
  if (net::NetworkService* s = servicoDe(*this); s && s->client().inRoom()) s->client().leaveRoom();
  mostrarSe(createRoomMenu, false);
}

void LoginCanvasMenu::Botao_TelaCriarSala() {
  if (!servicoDe(*this)) return;
  DesativarTodasCanvas();
  mostrarSe(createOrJoinRoomCanvas, true);
  mostrarSe(createRoomMenu, true);
  // Each time the panel opens, the create button starts out grey and not clickable.
  if (engine::Entity* b = botaoCreateRoom.get()) {
    if (auto* img = b->get<engine::RawImage>()) img->color = {0.5f, 0.5f, 0.5f, 1};
    if (auto* botao = b->get<engine::Button>()) botao->interactable = false;
  }
}

const engine::MethodTable* LoginCanvasMenu::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<LoginCanvasMenu>({
      {"ProximaTela", &LoginCanvasMenu::ProximaTela},
      {"Botao_TelaOnline", &LoginCanvasMenu::Botao_TelaOnline},
      {"Botao_TelaCriarSala", &LoginCanvasMenu::Botao_TelaCriarSala},
  });
  return &t;
}

// --- lobby log ---

void LoobyInformacoes::start() {
  if (engine::Entity* e = text.get())
    if (auto* t = e->getInChildren<engine::Text>(true)) textLog = engine::refTo(t);
  // The profile name does not depend on the log text, so it is shown even when no log was found.
  MostrarNomeJogadoPerfil();
}

void LoobyInformacoes::MostrarNomeJogadoPerfil() {
  // Without a LoginCanvasMenu the component keeps its own nomePlayer. The name is escaped for
  // display only; the stored string stays as it is.
  if (LoginCanvasMenu* l = loginCanvasMenu.get()) nomePlayer = l->Nickname;
  escreverSe(nomePlayerUI, engine::escapeRichText(nomePlayer));
}

void LoobyInformacoes::AtualizarLog(const std::string& info) {
  engine::Text* t = textLog.get();
  if (!t) return;
  // textLogTemp keeps the log as it was before the newest line.
  textLogTemp = t->text;
  t->text = textLogTemp + "\n " + engine::escapeRichText(info);
}

// --- room creation ---

net::Client* CreateRoomMenu::cliente() {
  net::NetworkService* s = servicoDe(*this);
  return s ? &s->client() : nullptr;
}

// Sends one line to both the engine log and the lobby's on-screen log; before start has found
// LoobyInformacoes, only the first gets it.
void CreateRoomMenu::registrar(const std::string& linha) {
  engine::log(linha);
  if (LoobyInformacoes* l = loobyInformacoesScript.get()) l->AtualizarLog(linha);
}

void CreateRoomMenu::start() {
  // The drop-downs set their own count on creation, before any start: a
  // free-roam room gets 64 players until the mode drop-down is used.
  qtdPlayers = 64;
  // The drop-down needs the value too, because QtsJogadoresDaRoom copies its count over
  // qtdPlayers. The call below then turns 64 into playerRoomMax, replacing the 0.
  if (DropdownMenu* d = dropdownMenu.get()) d->quantidade = 64;
  playerRoomMax = 0;
  if (LoginCanvasMenu* l = nomeJogador.get()) nomePlayer = l->Nickname;
  if (engine::Entity* m = MenuManager.get())
    if (auto* info = m->getInChildren<LoobyInformacoes>(true)) loobyInformacoesScript = engine::refTo(info);
  QtsJogadoresDaRoom();
  nomeRoom = PrefixoModoLivre();
  LigarGanchoLobby();
  net::NetworkService* s = servicoDe(*this);
  if (!s) {
    engine::log("Lobby: sem serviço de rede, o jogo segue offline");
    return;
  }
  // The waiting panel stays up and the main button hidden until onConnectedToMaster swaps them.
  mostrarSe(canvasEspera, true);
  mostrarSe(botaoCanvasPrincipal, false);
  s->client().setAutomaticallySyncScene(true);
  s->client().setNickname(nomePlayer);
  // An existing connection will not announce itself again, so the handler is called by hand. If a
  // connection is still in progress nothing is done here, and the callback arrives later.
  if (s->client().isConnected()) onConnectedToMaster();  // the connection outlived a scene load
  else if (!s->client().isConnecting()) s->connectUsingSettings();
}

void CreateRoomMenu::update() {
  if (engine::Toggle* t = toggle.get()) servidor = t->isOn();
}

// Run right before each use of opcoes(), so the room gets the latest drop-down choice. The clamp
// keeps the value within uint8_t: 0 becomes 1, and 300 becomes 255 instead of wrapping to 44.
void CreateRoomMenu::QtsJogadoresDaRoom() {
  if (DropdownMenu* d = dropdownMenu.get()) qtdPlayers = d->quantidade;
  playerRoomMax = static_cast<uint8_t>(std::clamp(qtdPlayers, 1, 255));
}

void CreateRoomMenu::Botao_CrearPartidaLivre() {
  // The toggle must change together with the flag: update copies the toggle into servidor every
  // frame and would otherwise undo the line below.
  if (engine::Toggle* t = toggle.get()) t->setIsOn(true);
  servidor = true;
  OnClick_CreateRoom();
}

net::RoomOptions CreateRoomMenu::opcoes() const {
  net::RoomOptions o;
  o.visible = true;
  o.open = true;
  o.maxPlayers = playerRoomMax;
  return o;
}

void CreateRoomMenu::OnClick_CreateRoom() {
  net::Client* c = cliente();
  // Without a connection the click does nothing, and the panel stays on screen for another try.
  if (!c || !c->isConnected()) return;
  QtsJogadoresDaRoom();
  engine::InputField* campo = _roomName.get();
  const std::string nome = NomeSalaLivre(campo ? campo->text() : "", engine().random.range(100, 10000));
  // If a room with this name already exists the player joins it, and the options here do not
  // apply. The panel pieces are hidden at once, without waiting for the result.
  c->joinOrCreateRoom(nome, opcoes());
  mostrarSe(conteudo, false);
  mostrarSe(rawImage, false);
  mostrarSe(camera, false);
}

void CreateRoomMenu::Botao_CriarCorrida() {
  mostrarSe(conteudo, false);
  // Only the image component is switched off; its entity stays active.
  if (engine::RawImage* r = imagemPlayer.get()) r->setEnabled(false);
  mostrarSe(conteudoCorrida, true);
}

void CreateRoomMenu::InstanciarCircuitos() {
  mostrarSe(racingManager, true);
  mostrarSe(canvasMainMenu, false);
}

bool CreateRoomMenu::SalaDeCorrida() const {
  // The marker decides by itself, so a race scene counts as one even without a network service;
  // otherwise the room name is consulted.
  if (!nomeCena.empty()) return true;
  net::NetworkService* s = servicoDe(*this);
  return s && TemTagCorrida(s->client().roomName());
}

void CreateRoomMenu::RecusarCircuito(const std::string& sala) {
  // Circuits are numbered from zero, so the highest valid one is kCircuitos - 1.
  engine::log("Corrida recusada: a sala \"" + sala + "\" não indica um circuito de 0 a " +
              std::to_string(kCircuitos - 1));
  escreverSe(textInfo, porIdioma(std::string("Circuito inválido"), std::string("Circuito no válido"),
                                 std::string("Invalid circuit")));
}

// Host only. A race room must name an existing circuit and is then started through BonecoNetView;
// it returns in either case, so a refused race never falls through to the free-roam level below.
void CreateRoomMenu::StartGame() {
  net::Client* c = cliente();
  if (!c || !c->isHost()) return;
  if (SalaDeCorrida()) {
    if (!CircuitoDaSala(c->roomName())) {
      RecusarCircuito(c->roomName());
      return;
    }
    if (BonecoNetView* b = _bonecoNetView.get()) b->AtivarRacing();
    return;
  }
  c->loadLevel("Level02");
}

void CreateRoomMenu::FirtsInitialize(RoomCanvases& canvases) { _roomsCanvases = engine::refTo(&canvases); }

void CreateRoomMenu::onConnected() { registrar("OnConnected"); }

// Reached both as a network callback and directly from start, so it must cope with a client
// already in a lobby or room.
void CreateRoomMenu::onConnectedToMaster() {
  registrar("OnConnectedToMaster");
  if (net::Client* c = cliente(); c && !c->inRoom() && !c->inLobby()) c->joinLobby();
  mostrarSe(canvasEspera, false);
  mostrarSe(botaoCanvasPrincipal, true);
  // The lookup is repeated on later connections only while the reference is empty. It takes the
  // entity's first component, so the loader has to stay first there; the empty check protects
  // front().
  if (!_carregarImagemURL)  // the menu's loader, found by its entity's name
    if (engine::Entity* e = world().findPath("CarregarImagemURL"); e && !e->components().empty())
      _carregarImagemURL = engine::Ref<engine::Component>(e->components().front());
  if (engine::Component* imagem = _carregarImagemURL.get()) imagem->setEnabled(true);
}

void CreateRoomMenu::onCreatedRoom() {
  net::Client* c = cliente();
  registrar("OnCreatedRoom: " + (c ? c->roomName() : std::string()));
  if (RoomCanvases* r = _roomsCanvases.get()) r->MostrarSalaAtual(true);
  // Free roam starts as soon as the room exists, with no wait for other players. A race room stays
  // on the current-room panel until StartGame is called.
  if (servidor) StartGame();
}

void CreateRoomMenu::onCreateRoomFailed(net::ErrorCode, const std::string& message) {
  registrar("OnCreateRoomFailed: " + message);
  net::Client* c = cliente();
  if (!c) return;
  QtsJogadoresDaRoom();
  // Tries again under a generated name such as "Server4821", since the chosen name may be the
  // reason for the failure; the size is read again first.
  c->joinOrCreateRoom("Server" + std::to_string(engine().random.range(1000, 10000)), opcoes());
}

void CreateRoomMenu::onDisconnected(net::DisconnectCause cause, const std::string&) {
  engine::log(std::string("OnDisconnected: ir para Tela de Loading....") + net::causeName(cause));
  // Applies to any disconnect, whatever the cause: the menu is left and the Loading scene takes
  // over.
  engine().loadScene("Loading");
}

const engine::MethodTable* CreateRoomMenu::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<CreateRoomMenu>({
      {"Botao_CrearPartidaLivre", &CreateRoomMenu::Botao_CrearPartidaLivre},
      {"OnClick_CreateRoom", &CreateRoomMenu::OnClick_CreateRoom},
      {"Botao_CriarCorrida", &CreateRoomMenu::Botao_CriarCorrida},
      {"QtsJogadoresDaRoom", &CreateRoomMenu::QtsJogadoresDaRoom},
      {"StartGame", &CreateRoomMenu::StartGame},
  });
  return &t;
}

// --- panel set ---

void RoomCanvases::FirtsInitialize() {
  // Both panels are searched because the menus may sit under either one; an unset root is skipped.
  // Each menu found keeps a reference to this set, which CreateRoomMenu::onCreatedRoom needs to
  // show the room panel.
  for (const auto& root : {_createOrJoinRoomCanvas, _currentRoomCanvas})
    if (engine::Entity* e = root.get()) {
      for (CreateRoomMenu* m : e->getAllInChildren<CreateRoomMenu>(true)) m->FirtsInitialize(*this);
      for (RoomListingMenu* m : e->getAllInChildren<RoomListingMenu>(true)) m->FirtsInitialize(*this);
    }
}

void RoomCanvases::MostrarSalaAtual(bool ativo) { mostrarSe(_currentRoomCanvas, ativo); }

}  // namespace game
