// The main menu on the game's own scene: banking, saving, level, achievements,
// the game services and the menu buttons.
#include <climits>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "game/frontend/menu_principal.h"
#include "menus_fixture.h"

using namespace engine;
using game::VariaveisGlobais;

namespace {
// Opens the main menu on a prepared player and checks what the opening does by itself, then what
// keys, buttons and the game services add. Saved totals, pending rewards and sign-in outcomes must
// be set before start(), since opening the menu banks the pending amounts, unlocks achievements,
// saves and begins the sign-in. Answers and scene changes arrive a frame later, hence the extra
// frames(1) after many steps. Values that must survive are read from a reopened store.
const char* kDinheiro = "Canvas/CanvasPrincipal/Barra/Dinheiro";
const char* kXp = "Canvas/CanvasPrincipal/Barra/XP";
const char* kLevel = "Canvas/CanvasPrincipal/Barra/Level";

// The lines of a text (the openers run side by side, in any order).
std::set<std::string> lines(const std::string& text) {
  // A set forgets the order, which the openers don't guarantee; it also merges equal lines, so a
  // link opened twice would look like one.
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.insert(l);
  return out;
}

// The earned achievement numbers, from the flags.
std::vector<int> earned() {
  // Flags count from 0 and achievements from 1: the flag at index 5 is achievement 6.
  std::vector<int> out;
  for (int i = 0; i < VariaveisGlobais::kConquistas; ++i)
    if (VariaveisGlobais::conqLiberadas[static_cast<size_t>(i)]) out.push_back(i + 1);
  return out;
}
}  // namespace

TEST_F(Menus, OpeningTheMainMenuBanksSavesAndUnlocks) {
  struct Case {
    const char* name;
    // The saved totals and the pending amounts go in apart; opening the menu has to add them up.
    int money, xp, pendingMoney, pendingXp, races;
    int shownMoney, shownXp, level;
    std::vector<int> achievements;
  };
  // The cases sit on both sides of the borders: 99 XP earns nothing and 100 the first achievement,
  // while 9999 lacks the third that 10000 brings. Level and achievements have separate steps, as
  // the level is 9 in both of the latter. At 50000 and above the new player's level 1 stays. In
  // the last case INT_MAX - 10 plus 100 would overflow an int, so the sum has to stop at INT_MAX.
  const std::vector<Case> cases = {
      {"back from a match", 50000, 0, 1500, 300, 0, 51500, 300, 1, {1}},
      {"exactly 100 XP", 0, 0, 0, 100, 0, 0, 100, 1, {1}},
      {"99 XP", 0, 99, 0, 0, 0, 0, 99, 1, {}},
      {"9999 XP", 0, 9999, 0, 0, 0, 0, 9999, 9, {1, 2}},
      {"10000 XP", 0, 9000, 0, 1000, 0, 0, 10000, 9, {1, 2, 3}},
      {"25000 XP", 0, 25000, 0, 0, 0, 0, 25000, 12, {1, 2, 3, 4}},
      {"50000 XP keeps the level", 0, 50000, 0, 0, 0, 0, 50000, 1, {1, 2, 3, 4, 5}},
      {"one race won", 0, 0, 0, 0, 1, 0, 0, 1, {6}},
      {"ten races won", 0, 0, 0, 0, 10, 0, 0, 1, {6, 7}},
      {"totals saturate", INT_MAX - 10, INT_MAX - 5, 100, 100, 0, INT_MAX, INT_MAX, 1, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Achievement flags are static and would carry over; without a new player the 99 XP case would
    // still hold the achievement of the case before it.
    newPlayer();
    store->setInt("Dinheiro", c.money);
    store->setInt("XP", c.xp);
    store->save();
    VariaveisGlobais::CarregarDados();
    VariaveisGlobais::totalDinheiroTemp = c.pendingMoney;
    VariaveisGlobais::totalExperienciaTemp = c.pendingXp;
    VariaveisGlobais::corridasGanhas = c.races;
    // Has to listen before the scene opens, because the save happens during the opening.
    LogCapture log;
    start("MainMenu");
    EXPECT_EQ(textAt(kDinheiro), std::to_string(c.shownMoney));
    EXPECT_EQ(textAt(kXp), "XP " + std::to_string(c.shownXp));
    EXPECT_EQ(textAt(kLevel), "Lv. " + std::to_string(c.level));
    // Banked amounts are set to zero, or the next visit to the menu would pay them again.
    EXPECT_EQ(VariaveisGlobais::totalDinheiroTemp, 0);
    EXPECT_EQ(VariaveisGlobais::totalExperienciaTemp, 0);
    EXPECT_EQ(earned(), c.achievements);
    EXPECT_TRUE(log.contains("Jogo salvo"));
    reopen();
    EXPECT_EQ(store->getInt("Dinheiro"), c.shownMoney);
    EXPECT_EQ(store->getInt("XP"), c.shownXp);
  }
}

TEST_F(Menus, AchievementFlagsAreKeptAsOneLine) {
  start("MainMenu");
  auto* s = game::ServicosManager::Instancia();
  ASSERT_TRUE(s);
  LogCapture log;
  s->LiberarConquista(13);
  // Unlocking twice must leave the same line as unlocking once.
  s->LiberarConquista(13);
  EXPECT_EQ(VariaveisGlobais::conqSave, "0|0|0|0|0|0|0|0|0|0|0|0|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
  EXPECT_TRUE(log.contains("conqSave: " + VariaveisGlobais::conqSave));
  // Emptying the line shows that the calls below write it anew from the flags. The numbers 0, 29
  // and -1 lie outside the range of achievements and set no flag, so 13 stays the one unlocked.
  VariaveisGlobais::conqSave.clear();
  for (int n : {0, 29, -1}) s->LiberarConquista(n);
  EXPECT_EQ(VariaveisGlobais::conqSave, "0|0|0|0|0|0|0|0|0|0|0|0|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_F(Menus, TheXpIsTheLeaderboardScoreOnceSignedIn) {
  // Opening the menu banks these 700, and the "k" key adds 10000 more, which gives the 10700
  // expected below.
  VariaveisGlobais::totalExperienciaTemp = 700;
  start("MainMenu");
  // The sign-in answers in the frame after the menu opened: the first report went unsent.
  frames(1);
  EXPECT_EQ(textAt("Canvas/ServicosStatus"), "Conectado....");
  // Still empty although 700 XP were banked: nobody was signed in when the menu made its first
  // report, and the sign-in doesn't repeat it.
  EXPECT_FALSE(services->bestScore("leaderboard_black_list"));
  input().setKey("k", true);
  frames(1);
  input().setKey("k", false);
  EXPECT_EQ(VariaveisGlobais::totalExperiencia, 10700);
  EXPECT_EQ(services->bestScore("leaderboard_black_list"), 10700);
  EXPECT_EQ(game::ServicosManager::Instancia()->score, 10700);
}

TEST_F(Menus, ASignInThatFailsIsSaidAndTheViewsAskAgain) {
  // Set before the menu opens, since the opening starts the first sign-in.
  services->signInOutcome = SignInStatus::Failure;
  start("MainMenu");
  frames(1);
  EXPECT_EQ(textAt("Canvas/ServicosStatus"), "Desconectado....");
  // While signed out the button shows no view; it writes its status and starts another sign-in.
  // The outcome can still be changed after the click because the answer comes with the next frame.
  ASSERT_TRUE(click("Canvas/CanvasPrincipal/Botoes/BotaoLeaderboard"));
  EXPECT_EQ(textAt("Canvas/ServicosStatus"), "MostrarPlacar");
  EXPECT_EQ(services->viewsShown(), 0);
  services->signInOutcome = SignInStatus::Success;  // the retry the button started succeeds
  frames(1);
  EXPECT_EQ(textAt("Canvas/ServicosStatus"), "Conectado....");
  ASSERT_TRUE(click("Canvas/CanvasPrincipal/Barra/BotaoConquistas"));
  frames(1);
  EXPECT_EQ(services->viewsShown(), 1);
  EXPECT_TRUE(active("Canvas/ServicosVista"));
  EXPECT_EQ(textAt("Canvas/ServicosVista/Titulo"), "ACHIEVEMENTS (kept on this device)");
  ASSERT_TRUE(click("Canvas/ServicosVista/BotaoFechar"));
  frames(1);
  EXPECT_FALSE(active("Canvas/ServicosVista"));
}

TEST_F(Menus, OneServicesManagerSurvivesAndTheMenuUsesIt) {
  start("MainMenu");
  game::ServicosManager* first = game::ServicosManager::Instancia();
  ASSERT_TRUE(first);
  // Kept as a Ref to compare the manager after each load with the one from the first visit.
  const Ref<game::ServicosManager> survivor = refTo(first);
  for (int visit = 0; visit < 3; ++visit) {
    start("MainMenu");
    // Loading the menu again must not leave a second manager beside the first. The one that stays
    // has to be the old one, and the new menu must point to it and not to a manager that is gone.
    ASSERT_EQ(engine->world().findObjectsOfType<game::ServicosManager>().size(), 1u);
    EXPECT_EQ(game::ServicosManager::Instancia(), survivor.get());
    auto* menu = engine->world().findObjectOfType<game::MainMenu>();
    EXPECT_EQ(menu->_servicosManager.get(), survivor.get());
    // The new scene's status line now belongs to the survivor.
    EXPECT_EQ(survivor->txtDebug.get(), at("Canvas/ServicosStatus")->get<Text>());
  }
  EXPECT_EQ(survivor->entity().parent(), nullptr);
  EXPECT_TRUE(survivor->entity().surviveLoads);
  start("Login");  // and past scenes without one
  EXPECT_EQ(game::ServicosManager::Instancia(), survivor.get());
}

TEST_F(Menus, KeyboardShortcutsAddSaveAndLoad) {
  start("MainMenu");
  // The key is released for a frame as well, so that the next tap counts as a new press.
  const auto tap = [&](const char* key) {
    input().setKey(key, true);
    frames(1);
    input().setKey(key, false);
    frames(1);
  };
  tap("d");
  // The starting 50000 plus the 2500000 that the key adds.
  EXPECT_EQ(textAt(kDinheiro), "2550000");
  tap("s");
  reopen();
  EXPECT_EQ(store->getInt("Dinheiro"), 2550000);
  // A value in memory that differs from the saved one, so that the load visibly replaces it.
  VariaveisGlobais::totalDinheiro = 7;
  LogCapture log;
  tap("l");
  EXPECT_EQ(textAt(kDinheiro), "2550000");
  EXPECT_TRUE(log.contains("Jogo carregado, total dinheiro = 2550000"));
  EXPECT_TRUE(log.contains("Jogo carregado, total XP = 0"));
}

TEST_F(Menus, UpdateNotesComeFirstWhileUnseen) {
  // An empty text stands for notes not yet seen; the menu then gives way to the notes scene one
  // frame after it opened.
  VariaveisGlobais::telaNotas = "";
  start("MainMenu");
  frames(1);
  EXPECT_EQ(engine->sceneName(), "TelaNotasAtualizacao");
}

TEST_F(Menus, MenuButtonsLeadOnAndOpenTheLinksOfTheSettings) {
  // A link in the settings takes the place of the built-in one, as the Discord button shows; the
  // other three buttons open their defaults.
  store->setText("link.discord", "https://example.org/group");
  start("MainMenu");
  for (const char* b : {"BotaoDiscord", "BotaoFacebook", "BotaoInstagram", "BotaoEvento"})
    ASSERT_TRUE(click(std::string("Canvas/CanvasPrincipal/Social/") + b)) << b;
  frames(1);
  EXPECT_EQ(lines(linksOpened()),
            (std::set<std::string>{"https://example.org/group", "https://cidadeaberta.example/pagina",
                                   "https://cidadeaberta.example/fotos", "https://cidadeaberta.example/eventos"}));
  struct Case { const char* button; const char* scene; };
  const Case cases[] = {
      {"Canvas/CanvasPrincipal/Barra/BotaoConfiguracao", "MenuConfiguracao"},
      {"Canvas/CanvasPrincipal/Barra/BotaoHome", "Login"},
      {"Canvas/CanvasPrincipal/Barra/BotaoAtualizar", "Loading"},
  };
  for (const Case& c : cases) {
    // Each button leads out of the menu, so it is opened again for the next one.
    start("MainMenu");
    ASSERT_TRUE(click(c.button));
    frames(1);
    EXPECT_EQ(engine->sceneName(), c.scene);
  }
}

TEST_F(Menus, TheLobbyPanelsWaitForTheLobby) {
  start("MainMenu");
  EXPECT_EQ(engine->screen.targetFrameRate, 60);  // the menu fixes the frame-rate target
  EXPECT_EQ(engine->screen.width, 1280);          // and leaves the window as it is
  for (const char* p : {"LoginCanvas", "RoomListingsMenu", "PlayerListingsMenu", "CreateRoomMenu", "SelectPlayerCanvas",
                        "CanvasEspera"})
    EXPECT_FALSE(active(std::string("Canvas/") + p)) << p;
  EXPECT_TRUE(active("Canvas/CanvasPrincipal"));
  EXPECT_FALSE(engine->world().find("CarregarImagemURL")->get<game::CarregarImagemURL>()->enabled());
  auto* manager = engine->world().findObjectOfType<game::MenuManager>();
  manager->DesativarCanvas();
  EXPECT_FALSE(active("Canvas/CanvasPrincipal"));
  // Going back shows the login panel and also switches off the manager's own entity, as the last
  // check tells.
  manager->Botao_VoltarParaLogin();
  EXPECT_TRUE(active("Canvas/LoginCanvas"));
  EXPECT_FALSE(manager->entity().activeInHierarchy());
}

TEST_F(Menus, TheRatingPromptComesAtTheTwentyFirstVisitAndNotAfterRating) {
  int visits = 0;
  // The bound of 30 ends the loop if the prompt never comes; the check for 21 then fails and the
  // test doesn't hang.
  while (visits < 30) {
    start("MainMenu");
    ++visits;
    // start() runs two frames, which open the menu; the change to the prompt shows in the third.
    frames(1);
    if (engine->sceneName() != "MainMenu") break;
  }
  EXPECT_EQ(visits, 21);
  EXPECT_EQ(engine->sceneName(), "TelaAvaliacao");
  EXPECT_EQ(textAt("Canvas/Painel/Titulo"), "ARE YOU LIKING THE GAME !?");
  ASSERT_TRUE(click("Canvas/Painel/BotaoAvaliar"));
  frames(1);
  EXPECT_EQ(VariaveisGlobais::avalioujogo, 1);
  EXPECT_EQ(linksOpened(), "https://cidadeaberta.example/loja\n");
  untilScene("MainMenu");
  // More visits than the 21 that brought the prompt the first time, so a rating that was forgotten
  // would show.
  for (int i = 0; i < 24; ++i) {
    start("MainMenu");
    frames(1);
    ASSERT_EQ(engine->sceneName(), "MainMenu") << "visit " << i;
  }
  EXPECT_EQ(game::AvaliarApp::quantidade, 9);
  reopen();
  EXPECT_EQ(store->getInt("AvaliacaoApp"), 1);
}

TEST_F(Menus, ClosingTheRatingPromptStartsTheCountAgain) {
  // Stands for twenty visits already made, so the very next opening brings the prompt. Closing it
  // puts the count back to 0 and the wait starts over.
  game::AvaliarApp::quantidade = 20;
  start("MainMenu");
  frames(1);
  ASSERT_EQ(engine->sceneName(), "TelaAvaliacao");
  ASSERT_TRUE(click("Canvas/Painel/BotaoFechar"));
  frames(1);
  EXPECT_EQ(game::AvaliarApp::quantidade, 0);
  EXPECT_EQ(engine->sceneName(), "Loading");
}
