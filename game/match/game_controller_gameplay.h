#pragma once
// The free-roam room's controller, on the scene entity "GameControllerGamePlay"
// on every machine: puts the local player's character in (at an owned home or
// a random spawn point), fills the city with vehicles on the room host, keeps
// the match's money and XP, announces who joins and leaves, ends the match
// with a ranked list and goes back to "Loading" when the connection ends.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"
#include "game/frontend/resolucao_dinamica.h"
#include "net/binding/network_callbacks.h"

namespace game {

class GameControllerGamePlay : public engine::Component, public net::NetworkCallbacks {
 public:
  // Template names, one per selectable character (indexed by the chosen character).
  std::vector<std::string> myPlayer;
  int playerID = 0;
  engine::Ref<engine::Entity> myPlayerTeste;  // the stand-by character, switched off on creation
  engine::Ref<engine::Entity> maincamera;
  // Off until the local character exists; health and the seats hand it the camera that renders.
  engine::Ref<ResolucaoDinamica> resolucaoDinamica;

  std::vector<engine::Ref<engine::Entity>> spawnPlayer;        // general spawn points
  std::vector<engine::Ref<engine::Entity>> spawnPlayerImovel;  // [0] house, [1] luxury house, [2] apartment

  engine::Ref<engine::Entity> canvasCountdown;
  engine::Ref<engine::Entity> canvasGameOver;
  engine::Ref<engine::Entity> canvasGameOverFinish;
  std::string canvasGameOverPlayScore;  // template of one result row (with PlayerScore)
  bool isGameOver = false;

  std::vector<std::string> carro;
  std::vector<engine::Ref<engine::Entity>> spawnCarros;
  int pos = 0;
  int ultimaPos = 0;
  bool instanciarCarrosEspecial = true;
  std::vector<std::string> carroEspeciais;
  std::vector<engine::Ref<engine::Entity>> spawnCarrosEspeciais;
  bool instanciarAvioes = true;
  std::vector<std::string> avioes;
  std::vector<engine::Ref<engine::Entity>> spawnAviao;
  bool instanciarHelicopteros = true;
  std::vector<std::string> helicopteros;
  std::vector<engine::Ref<engine::Entity>> spawnhelicoptero;

  engine::Ref<engine::Text> txtTotalDinheiro;
  engine::Ref<engine::Text> txtTotalXP;
  engine::Ref<engine::Entity> jogadorEntrouUI;
  engine::Ref<engine::Text> txtEntrouUI;

  // The character this machine put in.
  engine::Ref<engine::Entity> localPlayer;

  void onCreate() override;
  void start() override;
  void update() override;

  void CheckPlayers();
  void GameOver();
  void BotaoDesconectar();
  void atualizarDinheiro(int valor);
  void atualizarXP(const std::string& valor);
  void atualizarTotalXP(const std::string& valor);
  void RespawnCarroEspecial();
  void RespawnAviao();
  void RespawnHelicoptero();
  void NomeJogadorSaiu(const std::string& nickname, const std::string& texto);
  engine::Entity* InstanciarVeiculo(const std::string& objeto, const engine::Entity& posicao);
  engine::Entity* InstanciarMoto(const std::string& objeto, const engine::Entity& posicao);

  // Adds to this machine's own room score ("score"). This machine is the only
  // writer of its score, so it counts on from what it last wrote: hits that
  // come faster than the server echoes a write are not lost.
  void somarAoMeuScore(int amount);

  // The spawn point the local character starts at: the first owned home, else spawnPlayer[sorteado].
  engine::Entity* pontoDeInicio(int sorteado) const;
  // The banner's rich text for a nickname and a message (the nickname is escaped).
  static std::string textoDoAviso(const std::string& nickname, const std::string& texto);

  void onPlayerEnteredRoom(const net::Player& player) override;
  void onPlayerLeftRoom(const net::Player& player) override;
  void onLeftRoom() override;
  void onDisconnected(net::DisconnectCause cause, const std::string& message) override;

  const engine::MethodTable* methods() const override;

 private:
  bool ehHost() const;
  engine::Entity* instanciar(const std::string& nome, const engine::Entity& ponto, bool roomObject, float elevar = 0);
  void sortearEInstanciar(const std::vector<std::string>& modelos, const std::vector<engine::Ref<engine::Entity>>& pontos,
                          const std::string& lista, bool roomObject);
  engine::Routine esconderAviso();
  std::optional<int> meuScore_;  // what this machine last wrote as its score
};

// The room score a player holds ("score"), 0 when unset.
int scoreDe(const net::Player& p);

// One row of the result list.
class PlayerScore : public engine::Component {
 public:
  engine::Ref<engine::Text> nickNameText;
  engine::Ref<engine::Text> scoreText;
  void SetDatos(const std::string& nickName, const std::string& score);
};

}  // namespace game
