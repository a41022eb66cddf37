/*
 * Runs one machine's side of a match: it places the characters and vehicles, shows money and XP,
 * and ends with a ranking. start spawns the local character on every machine, but the vehicles
 * only where ehHost is true. Scores live in the "score" player property, which somarAoMeuScore
 * writes and GameOver reads through scoreDe. Leaving runs through a chain: BotaoDesconectar leaves
 * the room, onLeftRoom disconnects, and onDisconnected loads the "Loading" scene.
 */
#include "game/match/game_controller_gameplay.h"

#include <algorithm>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "game/match/sorteio_veiculos.h"
#include "game/state/variaveis_globais.h"
#include "net/binding/network_service.h"

namespace game {

// A score that is absent, null or stored as text counts as 0, so asInt is not called on those
// values.
int scoreDe(const net::Player& p) {
  auto it = p.props.find("score");
  return it == p.props.end() || it->second.isNull() || it->second.get<std::string>() ? 0 : it->second.asInt();
}

void PlayerScore::SetDatos(const std::string& nickName, const std::string& score) {
  if (nickNameText) nickNameText->text = nickName;
  if (scoreText) scoreText->text = score + " XP";
}

void GameControllerGamePlay::onCreate() {
  if (engine::Entity* cam = world().findWithTag("MainCamera")) {
    maincamera = cam->ref();
    cam->setActive(false);
  }
  if (myPlayerTeste) myPlayerTeste->setActive(false);
}

// Decides who places the vehicles. If every client in a room did so, each would add its own set.
bool GameControllerGamePlay::ehHost() const {
  net::NetworkService* service = net::NetworkService::of(engine());
  // Offline (no room) this machine is the whole match.
  if (!service || !service->client().inRoom()) return true;
  return service->client().isHost();
}

// An owned property beats the drawn point, in the order casa, casa de luxo, apartamento. The
// position in casas is also the index into spawnPlayerImovel, so the two orders must agree. If
// idCasa is empty and idCasaLuxo is set, for example, spawnPlayerImovel[1] is used, provided it
// exists. The result may be null, and start checks for that.
engine::Entity* GameControllerGamePlay::pontoDeInicio(int sorteado) const {
  const std::string* casas[] = {&VariaveisGlobais::idCasa, &VariaveisGlobais::idCasaLuxo,
                                &VariaveisGlobais::idApartamento};
  for (size_t i = 0; i < 3; ++i)
    if (!casas[i]->empty() && i < spawnPlayerImovel.size() && spawnPlayerImovel[i]) return spawnPlayerImovel[i].get();
  // Also catches an empty spawnPlayer, for which no index is in range.
  if (sorteado < 0 || sorteado >= static_cast<int>(spawnPlayer.size())) return nullptr;
  return spawnPlayer[static_cast<size_t>(sorteado)].get();
}

// With a network service the object is created through it; without one the engine creates it
// locally, and roomObject has no effect. elevar is added to the point's height, and the rotation
// is taken over unchanged. Callers must allow for a null result.
engine::Entity* GameControllerGamePlay::instanciar(const std::string& nome, const engine::Entity& ponto, bool roomObject,
                                                   float elevar) {
  const engine::Vec3 at = ponto.transform().position() + engine::Vec3{0, elevar, 0};
  const engine::Quat rot = ponto.transform().rotation();
  if (net::NetworkService* service = net::NetworkService::of(engine()))
    return service->instantiate(nome, at, rot, roomObject);
  return engine().instantiate(nome, at, rot);
}

void GameControllerGamePlay::start() {
  isGameOver = false;
  const int a = engine().random.range(0, static_cast<int>(spawnPlayer.size()));

  playerID = VariaveisGlobais::playerSelecionado;
  // A stored selection can lie outside the template list, for instance 5 with four templates;
  // character 0 is used then. An empty list is caught by the check before spawning.
  if (playerID < 0 || playerID >= static_cast<int>(myPlayer.size())) {
    engine::log("GameControllerGamePlay: no character template " + std::to_string(playerID) + ", using character 0");
    playerID = 0;
  }
  engine::Entity* inicio = pontoDeInicio(a);
  if (!myPlayer.empty() && inicio) {
    if (engine::Entity* e = instanciar(myPlayer[static_cast<size_t>(playerID)], *inicio, false)) localPlayer = e->ref();
  } else {
    engine::log("GameControllerGamePlay: no character template or spawn point");
  }

  if (ehHost()) {
    // These cars are the only ones spawned as room objects; the special cars, planes and
    // helicopters below pass false.
    sortearEInstanciar(carro, spawnCarros, "carro", true);
    if (instanciarCarrosEspecial) RespawnCarroEspecial();
    if (instanciarAvioes) RespawnAviao();
    if (instanciarHelicopteros) RespawnHelicoptero();
  }
  CheckPlayers();
  if (txtTotalXP) txtTotalXP->text = "XP " + std::to_string(VariaveisGlobais::totalExperiencia);
}

void GameControllerGamePlay::sortearEInstanciar(const std::vector<std::string>& modelos,
                                                const std::vector<engine::Ref<engine::Entity>>& pontos,
                                                const std::string& lista, bool roomObject) {
  // Each placement pairs a model index with a point index, both within the sizes passed in. The
  // list name goes along with the draw.
  for (const Colocacao& c : sortearSemRepetir(engine().random, modelos.size(), pontos.size(), ultimaPos, lista)) {
    // pos ends up as the model index of the last placement, even where the point itself is gone
    // and nothing is spawned.
    pos = c.modelo;
    if (const engine::Entity* p = pontos[static_cast<size_t>(c.ponto)].get())
      instanciar(modelos[static_cast<size_t>(c.modelo)], *p, roomObject);
  }
}

void GameControllerGamePlay::RespawnCarroEspecial() {
  // No random draw here: the pairs come from colocarEmOrdem, and a point that no longer exists is
  // skipped.
  for (const Colocacao& c : colocarEmOrdem(carroEspeciais.size(), spawnCarrosEspeciais.size(), "carroEspeciais"))
    if (const engine::Entity* p = spawnCarrosEspeciais[static_cast<size_t>(c.ponto)].get())
      instanciar(carroEspeciais[static_cast<size_t>(c.modelo)], *p, false);
}

void GameControllerGamePlay::RespawnAviao() {
  // Zeroed before the draw so that the value left by the cars or an earlier respawn does not carry
  // into this one. RespawnHelicoptero does the same.
  ultimaPos = 0;
  sortearEInstanciar(avioes, spawnAviao, "avioes", false);
}

void GameControllerGamePlay::RespawnHelicoptero() {
  ultimaPos = 0;
  sortearEInstanciar(helicopteros, spawnhelicoptero, "helicopteros", false);
}

engine::Entity* GameControllerGamePlay::InstanciarVeiculo(const std::string& objeto, const engine::Entity& posicao) {
  return instanciar(objeto, posicao, false);
}

engine::Entity* GameControllerGamePlay::InstanciarMoto(const std::string& objeto, const engine::Entity& posicao) {
  // Raised by 0.2 above the point, unlike the other vehicles, which are placed exactly on it.
  return instanciar(objeto, posicao, false, 0.2f);
}

void GameControllerGamePlay::update() {
  if (txtTotalDinheiro) txtTotalDinheiro->text = std::to_string(VariaveisGlobais::totalDinheiro);
}

void GameControllerGamePlay::atualizarDinheiro(int valor) {
  // Saturating, so a large gain stops at the int limit instead of overflowing, which is undefined
  // for signed values in C++.
  VariaveisGlobais::totalDinheiroTemp = engine::saturatingAdd(VariaveisGlobais::totalDinheiroTemp, valor);
  if (txtTotalDinheiro) txtTotalDinheiro->text = std::to_string(VariaveisGlobais::totalDinheiroTemp);
}

void GameControllerGamePlay::atualizarXP(const std::string& valor) {
  if (txtTotalXP) txtTotalXP->text = "XP: " + valor;
  atualizarTotalXP(valor);
}

void GameControllerGamePlay::atualizarTotalXP(const std::string& valor) {
  int v = 0;
  const auto [end, ec] = std::from_chars(valor.data(), valor.data() + valor.size(), v);
  // The whole text must be a number: "120" stores 120, while "120 XP", an empty text or an
  // overflowing value stores 0.
  VariaveisGlobais::totalExperienciaTemp = (ec == std::errc() && end == valor.data() + valor.size()) ? v : 0;
}

void GameControllerGamePlay::CheckPlayers() {
  net::NetworkService* service = net::NetworkService::of(engine());
  // Needs a joined room, so an offline match never ends through this check.
  if (service && service->client().inRoom() && service->client().playerCount() == 0) GameOver();
}

// Shows the final canvas, adds one row per player from the highest score down, and then announces
// the end through the "isGameOver" room property. Without a service the list is empty and only the
// local screen changes.
void GameControllerGamePlay::GameOver() {
  if (canvasGameOver) canvasGameOver->setActive(true);
  net::NetworkService* service = net::NetworkService::of(engine());
  std::vector<net::Player> jogadores;
  if (service) jogadores = service->client().players();
  // Players with equal scores keep the client's order: scores 5, 9, 5 become 9, 5, 5 with the
  // first 5 still ahead.
  std::stable_sort(jogadores.begin(), jogadores.end(),
                   [](const net::Player& x, const net::Player& y) { return scoreDe(x) > scoreDe(y); });
  for (const net::Player& p : jogadores) {
    engine::Entity* linha = engine().instantiate(canvasGameOverPlayScore, {}, engine::Quat{}, canvasGameOverFinish.get());
    if (!linha) continue;
    linha->transform().setPosition({0, 0, 0});
    if (auto* row = linha->getInChildren<PlayerScore>(true)) row->SetDatos(p.nickname, std::to_string(scoreDe(p)));
  }
  if (canvasCountdown) canvasCountdown->setActive(false);
  if (service && service->client().inRoom()) service->client().setRoomProperties({{"isGameOver", engine::Value(true)}});
  isGameOver = true;
}

void GameControllerGamePlay::somarAoMeuScore(int amount) {
  net::NetworkService* service = net::NetworkService::of(engine());
  if (!service || !service->client().inRoom()) return;
  net::Client& c = service->client();
  // The property is read once, on the first gain, and the total is kept locally from then on.
  // Starting at 20, gains of 10 and 5 write 30 and then 35, without depending on the first write
  // having come back. Anything else that changes the property later is overwritten by the next
  // gain.
  if (!meuScore_) {
    const auto eu = c.player(c.localNumber());
    meuScore_ = eu ? scoreDe(*eu) : 0;
  }
  meuScore_ = engine::saturatingAdd(*meuScore_, amount);
  c.setPlayerProperties(c.localNumber(), {{"score", engine::Value(*meuScore_)}});
}

void GameControllerGamePlay::BotaoDesconectar() {
  engine::log("BotaoDesconectar clicado......");
  if (net::NetworkService* service = net::NetworkService::of(engine())) service->client().leaveRoom();
}

// Only the nickname is escaped, so that tags typed into a name show as plain text. texto is
// inserted as it stands, and markup in it takes effect.
std::string GameControllerGamePlay::textoDoAviso(const std::string& nickname, const std::string& texto) {
  return "<b>" + engine::escapeRichText(nickname) + "</b><color=yellow>" + texto + "</color>";
}

void GameControllerGamePlay::NomeJogadorSaiu(const std::string& nickname, const std::string& texto) {
  if (txtEntrouUI) txtEntrouUI->text = textoDoAviso(nickname, texto);
  if (jogadorEntrouUI) jogadorEntrouUI->setActive(true);
  startRoutine(esconderAviso());
}

// Runs as a coroutine, so the wait does not hold up the frame. The references are tested after the
// four seconds because the interface may have gone in the meantime.
engine::Routine GameControllerGamePlay::esconderAviso() {
  co_await engine::waitSeconds(4);
  if (txtEntrouUI) txtEntrouUI->text.clear();
  if (jogadorEntrouUI) jogadorEntrouUI->setActive(false);
}

void GameControllerGamePlay::onPlayerEnteredRoom(const net::Player& player) {
  engine::log(player.nickname + "  entrou na partida!");
  NomeJogadorSaiu(player.nickname, " entrou na sala.");
}

void GameControllerGamePlay::onPlayerLeftRoom(const net::Player& player) {
  NomeJogadorSaiu(player.nickname, " saiu da partida.");
  // Once the game is over the check is skipped; running GameOver again would add a second set of
  // score rows.
  if (!isGameOver) CheckPlayers();
}

void GameControllerGamePlay::onLeftRoom() {
  net::NetworkService* service = net::NetworkService::of(engine());
  // Without a service the stored player name stands in for the client's nickname in the log.
  engine::log((service ? service->client().nickname() : VariaveisGlobais::nomePlayer) + " OnLeftRoom");
  if (service) service->client().disconnect();
}

void GameControllerGamePlay::onDisconnected(net::DisconnectCause cause, const std::string& /*message*/) {
  engine::log(std::string("OnDisconnected ") + net::causeName(cause));
  engine().loadScene("Loading");
}

const engine::MethodTable* GameControllerGamePlay::methods() const {
  static const engine::MethodTable table = engine::MethodTable::of<GameControllerGamePlay>({
      {"BotaoDesconectar", &GameControllerGamePlay::BotaoDesconectar},
      {"GameOver", &GameControllerGamePlay::GameOver},
  });
  return &table;
}

}  // namespace game
