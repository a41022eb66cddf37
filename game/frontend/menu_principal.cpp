/*
 * Settles what the player has earned and runs the menu's navigation. MainMenu moves the pending
 * money and experience in VariaveisGlobais into the totals, refreshes the texts, and passes
 * experience to the leaderboard, achievements and level. MenuManager opens the online screen at
 * start, switches canvases, and loads scenes or links. The components share no fields; progress
 * lives in VariaveisGlobais, and the lobby connection is reached through LobbyGancho.
 */
#include "game/frontend/menu_principal.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "game/frontend/ajustes.h"
#include "game/frontend/lobby_gancho.h"
#include "game/state/variaveis_globais.h"

namespace game {

namespace {
void mostrar(const engine::Ref<engine::Entity>& e, bool ativo) {
  if (engine::Entity* x = e.get()) x->setActive(ativo);
}
void escrever(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* x = t.get()) x->text = s;
}
}  // namespace

// --- main menu ---

ServicosManager* MainMenu::servicos() {
  // The surviving instance: a copy set in this scene goes at the end of the frame.
  if (ServicosManager* vivo = ServicosManager::Instancia()) {
    // The cached reference is renewed only when it points at another instance; with no registered
    // instance, the one set in the scene is used.
    if (_servicosManager.get() != vivo) _servicosManager = engine::refTo(vivo);
    return vivo;
  }
  return _servicosManager.get();
}

void MainMenu::onCreate() {
  // This is only a warning. Without services the menu still works, and the leaderboard and
  // achievement calls are skipped.
  if (!_servicosManager.get() && !ServicosManager::Instancia()) engine::log("MainMenu: no ServicosManager in the scene");
}

void MainMenu::start() {
  AtualizarDinheiro();
  AtualizarXp();
  // Saving comes after both updates, so the save holds the merged totals and no pending amount
  // that would be added again after loading.
  if (salvarAutomatico) {
    VariaveisGlobais::SalvarDados();
    engine::log("Jogo salvo");
  }
}

void MainMenu::AtualizarDinheiro() {
  VariaveisGlobais::AdicionarDinheiro(VariaveisGlobais::totalDinheiroTemp);
  // Clearing the pending amount keeps it from being credited twice: with 200 pending, the first
  // call adds 200 and the next adds 0.
  VariaveisGlobais::totalDinheiroTemp = 0;
  escrever(txtDinheiro, std::to_string(VariaveisGlobais::totalDinheiro));
}

void MainMenu::AtualizarXp() {
  VariaveisGlobais::AdicionarExperiencia(VariaveisGlobais::totalExperienciaTemp);
  VariaveisGlobais::totalExperienciaTemp = 0;
  escrever(txtXP, "XP " + std::to_string(VariaveisGlobais::totalExperiencia));
  // Achievements, leaderboard and level all read the total, so they have to follow the merge
  // above.
  VerificarConquista();
  if (ServicosManager* s = servicos()) s->AddScoreLeader(VariaveisGlobais::totalExperiencia);
  AtualizarLevel();
}

void MainMenu::AtualizarLevel() {
  // The current level goes in along with the experience, and the result replaces it.
  VariaveisGlobais::totalPlayerLevel =
      VariaveisGlobais::NivelPorExperiencia(VariaveisGlobais::totalExperiencia, VariaveisGlobais::totalPlayerLevel);
  escrever(txtLevel, "Lv. " + std::to_string(VariaveisGlobais::totalPlayerLevel));
}

// Limits are inclusive, and experience and race wins count separately. With 12000 experience and 3
// wins, the limits 100, 1000 and 10000 are met, giving 1, 2 and 3, and the first win adds 6: the
// result is {1, 2, 3, 6}.
std::vector<int> MainMenu::ConquistasPara(int experiencia, int corridas) {
  std::vector<int> out;
  const int limites[] = {100, 1000, 10000, 25000, 50000};
  for (int i = 0; i < 5; ++i)
    if (experiencia >= limites[i]) out.push_back(i + 1);
  if (corridas >= 1) out.push_back(6);
  if (corridas >= 10) out.push_back(7);
  return out;
}

void MainMenu::VerificarConquista() {
  ServicosManager* s = servicos();
  if (!s) return;
  // The whole list is sent on each check, with no record here of what was already unlocked, so
  // LiberarConquista gets the same numbers again.
  for (int n : ConquistasPara(VariaveisGlobais::totalExperiencia, VariaveisGlobais::corridasGanhas)) s->LiberarConquista(n);
}

void MainMenu::BotaoAddDinheiro() {
  // The amount goes through the pending total, so AtualizarDinheiro stays the one place here that
  // credits money and rewrites its text. The saturating sum stops at the limit of int, where a
  // plain one would overflow.
  VariaveisGlobais::totalDinheiroTemp = engine::saturatingAdd(VariaveisGlobais::totalDinheiroTemp, 2500000);
  AtualizarDinheiro();
}

void MainMenu::BotaoAddXP() {
  VariaveisGlobais::totalExperienciaTemp = engine::saturatingAdd(VariaveisGlobais::totalExperienciaTemp, 10000);
  AtualizarXp();
}

void MainMenu::update() {
  engine::Input& in = input();
  if (in.keyDown("d")) BotaoAddDinheiro();
  if (in.keyDown("k")) BotaoAddXP();
  if (in.keyDown("s")) {
    VariaveisGlobais::SalvarDados();
    engine::log("Jogo salvo");
  }
  if (in.keyDown("l")) {
    VariaveisGlobais::CarregarDados();
    // The loaded totals are written straight to the texts. AtualizarDinheiro and AtualizarXp would
    // also credit pending amounts on top of them.
    escrever(txtDinheiro, std::to_string(VariaveisGlobais::totalDinheiro));
    engine::log("Jogo carregado, total dinheiro = " + std::to_string(VariaveisGlobais::totalDinheiro));
    escrever(txtXP, "XP " + std::to_string(VariaveisGlobais::totalExperiencia));
    engine::log("Jogo carregado, total XP = " + std::to_string(VariaveisGlobais::totalExperiencia));
  }
}

const engine::MethodTable* MainMenu::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<MainMenu>({
      {"BotaoAddDinheiro", &MainMenu::BotaoAddDinheiro},
      {"BotaoAddXP", &MainMenu::BotaoAddXP},
  });
  return &t;
}

// --- menu manager ---

void MenuManager::start() {
  if (engine::Entity* lobby = controleLobby.get()) {
    // The lobby component is found by method name, not by type: each one is tried in turn until an
    // invoke reports success, so at most one opens the online screen.
    for (const auto& c : lobby->components())
      if (c->invoke("Botao_TelaOnline")) break;
  }
  // An empty telaNotas sends the player to the update notes, after the connection opened for the
  // lobby is ended.
  if (VariaveisGlobais::telaNotas.empty()) {
    LobbyGancho::DesconectarSeConectado();
    engine().loadScene("TelaNotasAtualizacao");
  }
}

void MenuManager::DesativarCanvas() {
  // The list holds pointers, so the references aren't copied; those not set are skipped by
  // mostrar.
  for (const auto* e : {&canvasPrincipal, &loginCanvas, &selectPlayerCanvas, &roomLintingsMenu, &createRoomMenu,
                        &playerListingsMenu})
    mostrar(*e, false);
}

void MenuManager::Botao_VoltarParaLogin() {
  mostrar(loginCanvas, true);
  // This hides the menu's own entity, so loginCanvas has to sit outside it to stay visible.
  entity().setActive(false);
}

void MenuManager::Botao_ResetarCenaAtual() {
  // The connection is ended before "Loading" starts. Refreshing the list takes this same path, so
  // it also disconnects and reloads.
  LobbyGancho::DesconectarSeConectado();
  engine().loadScene("Loading");
}

void MenuManager::Botao_AtualizarLista() { Botao_ResetarCenaAtual(); }
void MenuManager::Botao_Home() { engine().loadScene("Login"); }
void MenuManager::Botao_Configuracao() { engine().loadScene("MenuConfiguracao"); }
void MenuManager::Botao_Discord() { AbrirLinkAjuste(links::kDiscord); }
void MenuManager::Botao_Facebook() { AbrirLinkAjuste(links::kFacebook); }
void MenuManager::Botao_Instagram() { AbrirLinkAjuste(links::kInstagram); }
void MenuManager::Botao_Evento() { AbrirLinkAjuste(links::kEvento); }

const engine::MethodTable* MenuManager::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<MenuManager>({
      {"DesativarCanvas", &MenuManager::DesativarCanvas},
      {"Botao_VoltarParaLogin", &MenuManager::Botao_VoltarParaLogin},
      {"Botao_ResetarCenaAtual", &MenuManager::Botao_ResetarCenaAtual},
      {"Botao_AtualizarLista", &MenuManager::Botao_AtualizarLista},
      {"Botao_Home", &MenuManager::Botao_Home},
      {"Botao_Configuracao", &MenuManager::Botao_Configuracao},
      {"Botao_Discord", &MenuManager::Botao_Discord},
      {"Botao_Facebook", &MenuManager::Botao_Facebook},
      {"Botao_Instagram", &MenuManager::Botao_Instagram},
      {"Botao_Evento", &MenuManager::Botao_Evento},
  });
  return &t;
}

}  // namespace game
