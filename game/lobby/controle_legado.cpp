/*
 * Drives two lobby flows over the network service. NetworkController goes from login to the master
 * server, the lobby and a random room, creates a room when that fails, and asks for the countdown
 * once the room is full; Lobby holds the panels and texts it switches along the way.
 * NetworkControllerNovo connects by itself at start, joins a named room and writes each stage to
 * an on-screen log. In both, a network callback triggers the next request, so the steps depend on
 * the order in which the callbacks arrive.
 */
#include "game/lobby/controle_legado.h"

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/lobby/contagem.h"
#include "game/lobby/ui_lobby.h"

namespace game {

namespace {
// Visible and open, so that random joins can find the room; both controllers share these settings
// and differ only in the player limit.
net::RoomOptions opcoesSala(uint8_t maximo) {
  net::RoomOptions o;
  o.visible = true;
  o.open = true;
  o.maxPlayers = maximo;
  return o;
}
// An unset text gives an empty reference, so callers can pass optional texts without checking them
// first.
engine::Ref<engine::Entity> entidadeDe(const engine::Ref<engine::Text>& t) {
  engine::Text* x = t.get();
  return x ? x->entity().ref() : engine::Ref<engine::Entity>();
}
}  // namespace

// --- two-panel switcher ---

void Lobby::onCreate() {
  playerName = "Player" + std::to_string(engine().random.range(1000, 10000));
  // The generated name is only a suggestion: BotaoLogin reads the nickname from this field, not
  // from playerName, so what the user types wins.
  if (engine::InputField* f = playerInputField.get()) f->setText(playerName);
}

// Sets the state before login: countdown and status texts hidden, cancel button shown.
// NetworkController::onRoomPropertiesUpdate later reverses the countdown text and the button.
void Lobby::start() {
  mostrarSe(entidadeDe(lobbyTimeStart), false);
  PainelLoginActive();
  mostrarSe(entidadeDe(playerStatusText), false);
  mostrarSe(lobbyBotaoCancelar, true);
}

// This and PainelLoobyActive each set both panels, so exactly one of them is meant to show
// whichever was active before.
void Lobby::PainelLoginActive() {
  mostrarSe(painelLogin, true);
  mostrarSe(painelLobby, false);
}

void Lobby::PainelLoobyActive() {
  mostrarSe(painelLogin, false);
  mostrarSe(painelLobby, true);
}

void Lobby::textStatus(const std::string& texto) { escreverSe(playerStatusText, texto); }

// --- legacy controller ---

net::Client* NetworkController::cliente() {
  // Null without a network service; callers check the result and then skip their network step.
  net::NetworkService* s = servicoDe(*this);
  return s ? &s->client() : nullptr;
}

void NetworkController::onEnable() {
  // The lambda captures this, so the subscription must end in onDisable; otherwise the timer could
  // call into a component that is gone.
  contagem_ = CountdownTimer::Entrar(*this, [this] { OnCountDownTimeIsExpired(); });
}

void NetworkController::onDisable() { CountdownTimer::Sair(contagem_, this); }

void NetworkController::start() {
  LigarGanchoLobby();
  // Set before any room is joined, so that the scene the host loads in StartGame is followed by
  // the other clients.
  if (net::Client* c = cliente()) c->setAutomaticallySyncScene(true);
}

void NetworkController::BotaoLogin() {
  net::NetworkService* s = servicoDe(*this);
  Lobby* l = lobbyScript.get();
  if (!s) return;
  // The nickname is set before connecting. Without a Lobby or an input field the connection still
  // goes ahead with the nickname the client already has.
  if (l)
    if (engine::InputField* f = l->playerInputField.get()) s->client().setNickname(f->text());
  if (l) mostrarSe(entidadeDe(l->playerStatusText), true);
  s->connectUsingSettings();
}

void NetworkController::BotaoCancelar() {
  if (net::Client* c = cliente()) c->disconnect();
  if (Lobby* l = lobbyScript.get()) mostrarSe(entidadeDe(l->playerStatusText), false);
}

void NetworkController::BotaoCriarSala() {
  net::Client* c = cliente();
  engine::InputField* nome = _roomName.get();
  if (c && nome) c->joinOrCreateRoom(nome->text(), opcoesSala(playerRoomMax));
}

void NetworkController::StartGame() {
  net::Client* c = cliente();
  // Only the host loads the room's scene; the service refuses it from anyone else.
  if (!c || !c->isHost()) {
    engine::log("StartGame: só o dono da sala inicia a partida");
    return;
  }
  if (nomeCena.empty()) {
    engine::log("StartGame: nenhuma cena configurada para iniciar");
    return;
  }
  // The loading screen comes up only after both checks have passed, so a refused start leaves the
  // lobby as it was.
  mostrarSe(loadTela, true);
  c->loadLevel(nomeCena);
}

void NetworkController::onConnected() { engine::log("OnConnected"); }

void NetworkController::onConnectedToMaster() {
  engine::log("OnConnectedToMaster");
  if (Lobby* l = lobbyScript.get()) l->PainelLoobyActive();
  // Joining the lobby is skipped when the client is already there or in a room.
  if (net::Client* c = cliente(); c && !c->inLobby() && !c->inRoom()) c->joinLobby();
}

void NetworkController::onJoinedLobby() {
  engine::log("OnJoinedLobby");
  // There is no room choice here: entering the lobby leads straight to a random join, and
  // onJoinRandomFailed covers the case where no room can be joined.
  if (net::Client* c = cliente()) c->joinRandomRoom();
}

void NetworkController::onJoinRandomFailed(net::ErrorCode, const std::string&) {
  engine::log("OnJoinRandomFailed");
  // The new room gets a generated name such as "Room4821" and the playerRoomMax limit, so
  // SalaCheia compares against the same number the room was created with.
  if (net::Client* c = cliente())
    c->createRoom("Room" + std::to_string(engine().random.range(1000, 10000)), opcoesSala(playerRoomMax));
}

void NetworkController::onCreatedRoom() {
  engine::InputField* nome = _roomName.get();
  engine::log("OnCreatedRoom: " + (nome ? nome->text() : std::string()));
}

void NetworkController::onJoinedRoom() {
  engine::log("OnJoinedRoom");
  // The score is written on each join, so a value from an earlier room does not carry over.
  if (net::Client* c = cliente()) c->setPlayerProperties(c->localNumber(), {{"score", engine::Value(int32_t{0})}});
  SalaCheia();  // the player who fills the room sees it full too
}

void NetworkController::onPlayerEnteredRoom(const net::Player& p) {
  engine::log(p.nickname + " OnPlayerEnteredRoom");
  SalaCheia();
}

// With playerRoomMax 2, the first player leaves here with a count of 1. When the second joins,
// both clients get through, one from onJoinedRoom and the other from onPlayerEnteredRoom, so both
// may ask for the start; the conditional write in PedirInicioDaSala settles which time counts.
void NetworkController::SalaCheia() {
  net::Client* c = cliente();
  if (!c || !c->inRoom() || c->playerCount() != playerRoomMax) return;
  mostrarSe(botaoStart, true);
  PedirInicioDaSala(*c);
}

// Runs on each client that receives the property, not just the one that wrote it. From here the
// countdown is visible and the cancel button is gone.
void NetworkController::onRoomPropertiesUpdate(const engine::ValueMap& changed) {
  if (!changed.count("StartTime")) return;
  if (Lobby* l = lobbyScript.get()) {
    mostrarSe(entidadeDe(l->lobbyTimeStart), true);
    mostrarSe(l->lobbyBotaoCancelar, false);
  }
}

void NetworkController::onDisconnected(net::DisconnectCause cause, const std::string&) {
  engine::log(net::causeName(cause));
  if (Lobby* l = lobbyScript.get()) l->PainelLoginActive();
}

const engine::MethodTable* NetworkController::methods() const {
  // Built on the first call and shared by all instances. Only the button handlers are listed by
  // name; network callbacks arrive through the virtual methods.
  static const engine::MethodTable t = engine::MethodTable::of<NetworkController>({
      {"BotaoLogin", &NetworkController::BotaoLogin},
      {"BotaoCancelar", &NetworkController::BotaoCancelar},
      {"BotaoCriarSala", &NetworkController::BotaoCriarSala},
      {"StartGame", &NetworkController::StartGame},
  });
  return &t;
}

// --- minimal connect-and-join ---

void NetworkControllerNovo::anotar(const std::string& linha) {
  // Adds to the existing text, so earlier stages stay readable; without a log text the line is
  // dropped.
  if (engine::Text* t = textLog.get()) t->text += "\n " + linha;
}

void NetworkControllerNovo::start() {
  // The log text is looked up before connecting, so that the first callbacks already have
  // somewhere to write.
  if (engine::Entity* e = text.get())
    if (auto* t = e->getInChildren<engine::Text>(true)) textLog = engine::refTo(t);
  if (net::NetworkService* s = servicoDe(*this)) s->connectUsingSettings();
}

void NetworkControllerNovo::update() {
  if (engine::Text* t = textLog.get()) textLogTemp = t->text;
}

void NetworkControllerNovo::Conectar() {
  engine::InputField* nome = _roomName.get();
  // The name is kept in the field because onJoinedLobby reads it again if the lobby is entered
  // later.
  roomNameTxt = nome ? nome->text() : std::string();
  if (net::NetworkService* s = servicoDe(*this)) s->client().joinOrCreateRoom(roomNameTxt, opcoesSala(4));
}

void NetworkControllerNovo::onConnected() {
  engine::log("OnConnected");
  // Assigns rather than appends, so a new connection starts the on-screen log afresh.
  if (engine::Text* t = textLog.get()) t->text = "\n OnConnected";
}

void NetworkControllerNovo::onConnectedToMaster() {
  engine::log("OnConnectedToMaster");
  anotar("OnConnectedToMaster");
  if (net::NetworkService* s = servicoDe(*this); s && !s->client().inLobby() && !s->client().inRoom())
    s->client().joinLobby();
}

void NetworkControllerNovo::onJoinedLobby() {
  engine::log("OnJoinedLobby");
  anotar("OnJoinedLobby");
  // With no name stored the client simply stays in the lobby until Conectar is used.
  if (net::NetworkService* s = servicoDe(*this); s && !roomNameTxt.empty()) s->client().joinRoom(roomNameTxt);
}

void NetworkControllerNovo::onJoinedRoom() {
  net::NetworkService* s = servicoDe(*this);
  const std::string nome = s ? s->client().roomName() : std::string();
  engine::log("OnJoinedRoom: " + nome);
  // A room name may come from another player, so its markup is escaped for the on-screen text; the
  // engine log gets it unchanged.
  anotar("OnJoinedRoom: " + engine::escapeRichText(nome));
}

void NetworkControllerNovo::onJoinRandomFailed(net::ErrorCode, const std::string&) {
  engine::log("OnJoinRandomFailed");
  if (net::NetworkService* s = servicoDe(*this))
    s->client().createRoom("Room" + std::to_string(engine().random.range(100, 20000)));
}

void NetworkControllerNovo::onCreatedRoom() { engine::log("OnCreatedRoom"); }

void NetworkControllerNovo::onCreateRoomFailed(net::ErrorCode, const std::string&) {
  engine::log("OnCreateRoomFailed");
}

void NetworkControllerNovo::onDisconnected(net::DisconnectCause cause, const std::string&) {
  engine::log(std::string("OnDisconnected: ") + net::causeName(cause));
}

const engine::MethodTable* NetworkControllerNovo::methods() const {
  static const engine::MethodTable t =
      engine::MethodTable::of<NetworkControllerNovo>({{"Conectar", &NetworkControllerNovo::Conectar}});
  return &t;
}

}  // namespace game
