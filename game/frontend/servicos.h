#pragma once
// The store's game services (sign-in, leaderboard, achievements), the rating
// prompt and the lobby's remote picture.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/device/downloader.h"
#include "engine/services/game_services.h"
#include "engine/ui/ui.h"

namespace game {

// The ids of the services account; each is a setting ("servicos.<name>") with this default.
struct ServIds {
  static inline const std::string achievement_beginner = "achievement_beginner";
  static inline const std::string achievement_amateur = "achievement_amateur";
  static inline const std::string achievement_semipro = "achievement_semipro";
  static inline const std::string achievement_professional = "achievement_professional";
  static inline const std::string achievement_illegal_race = "achievement_illegal_race";
  static inline const std::string achievement_pilot = "achievement_pilot";
  static inline const std::string leaderboard_black_list = "leaderboard_black_list";
  // The account id behind a name (the setting, or the name itself).
  static std::string Id(const std::string& nome);
};

// Signs in at start, reports the XP as the leaderboard score, opens the views
// and keeps the earned achievements as flags of the game state. One instance
// lives for the whole process; a copy in a later scene hands its status line
// to the survivor and goes.
class ServicosManager : public engine::Component {
 public:
  int score = 0;
  std::string placarID;
  std::vector<std::string> listConquistasID = std::vector<std::string>(12);
  engine::Ref<engine::Text> txtDebug;
  // True while the surviving instance exists.
  static bool iniciado() { return static_cast<bool>(instancia_.get()); }
  // The surviving instance, or null.
  static ServicosManager* Instancia() { return instancia_.get(); }

  void onCreate() override;
  void start() override;
  void Inicializar();
  void ProcessAuthentication(engine::SignInStatus status);
  void SairContaSign();
  void MostrarPlacar();
  void MostrarConquista();
  void AddScoreLeader(int valor);
  void LiberarConquista(int num);
  void ArmazConqLiberadas();
  const engine::MethodTable* methods() const override;

 private:
  engine::GameServices* servicos() const;
  void status(const std::string& s);
  static inline engine::Ref<ServicosManager> instancia_;
  bool duplicata_ = false;
};

// Counts main-menu visits and, at the twentieth, switches to the rating prompt.
class AvaliarApp : public engine::Component {
 public:
  static inline int quantidade = 0;
  bool irParaOutraCena = true;
  bool estaMainMenu = false;
  std::string nomeCena = "TelaAvaliacao";
  engine::Ref<engine::Text> titulo, descricao;
  int qtd = 0;
  void start() override;
  void Botao_AvaliarApp();
  void Botao_FecharAvaliarApp();
  const engine::MethodTable* methods() const override;
};

// Downloads the lobby's picture for the player's language once the lobby is connected.
class CarregarImagemURL : public engine::Component {
 public:
  engine::Ref<engine::RawImage> imagem;
  // Settings "imagem.pt", "imagem.es", "imagem.en"; with none set (the default)
  // no picture is fetched at all.
  std::array<std::string, 3> imagensUrl{};
  std::string url;
  engine::Ref<engine::Button> botao;
  void start() override;
  engine::Routine DownloadImage(std::string MediaUrl);
  void onDestroy() override;

 private:
  engine::DownloadId baixando_;
};

}  // namespace game

namespace game {

// Shows the game services' open view (leaderboard or achievements) in a panel.
class JanelaServicos : public engine::Component {
 public:
  engine::Ref<engine::Entity> painel;
  engine::Ref<engine::Text> titulo, linhas;
  void update() override;
  void Fechar();
  const engine::MethodTable* methods() const override;
};

}  // namespace game
