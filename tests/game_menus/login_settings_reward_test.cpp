// The login screen, the settings scene and the reward screen on the game's own scenes.
#include "content/scenes/scenes.h"
#include "engine/render/camera.h"
#include "game/frontend/login.h"
#include "game/frontend/toque_modelos.h"
#include "game/frontend/traducoes.h"
#include "game/state/progresso.h"
#include "menus_fixture.h"

using namespace engine;
using game::VariaveisGlobais;

namespace {
// Opens the login, settings and reward scenes inside the test process, works their controls and
// checks the shown texts, the global game state and the scene reached. That global state is static
// and outlasts a scene, so tests put it back to its defaults wherever an old value could pass for
// a new one. Where a value must have been saved, the store is reopened before it is read. A scene
// change asked for by a click needs at least one more frame before sceneName() shows it.
const char* kInput = "Canvas/Conteudo/Caixa/CaixaTexto/NomeLoginInput";
const char* kShown = "Canvas/Conteudo/Caixa/Apelido";
const char* kLogin = "Canvas/Conteudo/Caixa/BotaoLogin";

// Accepts "Player" followed by a number from 100 to 9999, which makes 9 or 10 characters. The
// digits are checked before stoi, which would throw on text without a leading number. "Player007"
// has the right length but fails, since its number is 7.
bool isMadeUp(const std::string& name) {
  if (name.rfind("Player", 0) != 0 || name.size() < 9 || name.size() > 10) return false;
  const std::string digits = name.substr(6);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const int n = std::stoi(digits);
  return n >= 100 && n <= 9999;
}
}  // namespace

TEST_F(Menus, LoginStartsWithTheSavedNicknameOrAMadeUpOne) {
  start("Login");
  const std::string first = at(kInput)->get<InputField>()->text();
  EXPECT_TRUE(isMadeUp(first)) << first;
  EXPECT_EQ(textAt(kShown), first);
  EXPECT_FALSE(active("Canvas/SelectPlayerCanvas"));

  store->setText("NomePlayer", "Zé <b>");
  store->save();
  // Wipes the nickname held in memory, so that the one shown next must come from the store.
  VariaveisGlobais::RestaurarPadroes();
  start("Login");
  EXPECT_EQ(at(kInput)->get<InputField>()->text(), "Zé <b>");
  EXPECT_EQ(textAt(kShown), escapeRichText("Zé <b>"));  // shown as typed, not read as markup
}

TEST_F(Menus, LoginTakesTheTypedNicknameUnlessItIsEmptyOrOneBlank) {
  struct Case { const char* typed; const char* expected; };  // null: a made-up name
  // Nothing is trimmed: two blanks are a nickname, and " Bia " keeps both of its blanks. Just the
  // empty text and exactly one blank are replaced.
  const Case cases[] = {{"Ana", "Ana"}, {"  ", "  "}, {" Bia ", " Bia "}, {"", nullptr}, {" ", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    // Without this the nickname accepted in the case before would still be in the global state
    // when the scene opens.
    VariaveisGlobais::RestaurarPadroes();
    start("Login");
    at(kInput)->get<InputField>()->setText(c.typed);
    ASSERT_TRUE(click(kLogin));
    if (c.expected) EXPECT_EQ(VariaveisGlobais::nomePlayer, c.expected);
    else EXPECT_TRUE(isMadeUp(VariaveisGlobais::nomePlayer)) << VariaveisGlobais::nomePlayer;
    EXPECT_TRUE(active("Canvas/SelectPlayerCanvas"));
    EXPECT_FALSE(active("Canvas/Conteudo"));
    EXPECT_FALSE(active("Canvas/ConteudoIOS"));
  }
}

TEST_F(Menus, TheDiceMakesUpANameAndTheCloudButtonTakesTheInputAsTyped) {
  start("Login");
  ASSERT_TRUE(click("Canvas/Conteudo/Caixa/BotaoAleatorio"));
  const std::string made = at(kInput)->get<InputField>()->text();
  EXPECT_TRUE(isMadeUp(made));
  EXPECT_EQ(textAt(kShown), made);
  // The login button would replace an empty input by a made-up name; the cloud button must hand it
  // on empty.
  at(kInput)->get<InputField>()->setText("");
  ASSERT_TRUE(click("Canvas/ConteudoIOS/BotaoNuvem"));
  frames(1);
  EXPECT_EQ(VariaveisGlobais::nomePlayer, "");
  EXPECT_EQ(engine->sceneName(), "Nuvem");
  ASSERT_TRUE(click("Canvas/Painel/BotaoVoltar"));  // the cloud screen leads back
  start("Login");
  ASSERT_TRUE(click("Canvas/ConteudoIOS/BotaoInscricao"));
  EXPECT_EQ(linksOpened(), "https://cidadeaberta.example/feedback\n");
}

TEST_F(Menus, ATapOnACharacterModelChoosesItOnceTheLoginPanelIsGone) {
  // Pointer input reaches the panels through this system, which the fixture doesn't add; without
  // it nothing would stand between a tap and the models.
  UiSystem ui;
  engine->addSystem(&ui);
  start("Login");
  auto* toque = engine->world().findObjectOfType<game::ToqueModelos>();
  ASSERT_TRUE(toque);
  const Camera* cam = toque->cam.get();
  // Aims one unit above the model's origin, at the body and not the feet. The projected y counts
  // from the bottom of the screen and the pointer's from the top, so it is flipped: on a screen
  // 720 high, 200 becomes 520.
  const auto pointerAt = [&](int i) {
    const Vec3 p = cam->worldToScreenPoint(at("Modelos/Modelo" + std::to_string(i))->transform().position() + Vec3{0, 1, 0},
                                           {engine->screen.width, engine->screen.height});
    return Vec2{p.x, static_cast<float>(engine->screen.height) - p.y};
  };
  // Press and release get a frame each, because the engine reads the pointer once a frame and
  // would miss a press undone before it.
  const auto tap = [&](Vec2 down, Vec2 up) {
    input().setPointer(down, true);
    frames(1);
    input().setPointer(up, false);
    frames(1);
  };
  for (int i = 0; i < content::kPersonagens; ++i) EXPECT_EQ(toque->ModeloEm(pointerAt(i)), at("Modelos/Modelo" + std::to_string(i)));
  // A point near the corner, where no model stands, gives null and not the nearest model.
  EXPECT_EQ(toque->ModeloEm({2, 2}), nullptr);
  tap(pointerAt(1), pointerAt(1));  // the login panel covers the models: the UI takes the tap
  EXPECT_EQ(engine->sceneName(), "Login");
  ASSERT_TRUE(click(kLogin));
  tap(pointerAt(2), pointerAt(3));  // released over another model: nothing
  EXPECT_EQ(engine->sceneName(), "Login");
  tap(pointerAt(3), pointerAt(3));
  EXPECT_EQ(VariaveisGlobais::playerSelecionado, 3);
  EXPECT_EQ(engine->sceneName(), "Loading");
  // The engine belongs to the fixture and outlives this local system, so it has to let go of it
  // here.
  engine->removeSystem(&ui);
}

TEST_F(Menus, QualityChosenInTheSettingsOutlivesARestart) {
  start("MenuConfiguracao", Language::Spanish);
  auto* drop = at("Canvas/Opcoes/DropdownES")->get<Dropdown>();
  EXPECT_EQ(drop->value(), 2);
  // Two changes in a row show that each one reaches the global state at once. The list opened at
  // 2, so ending on 0 tells a kept choice from the starting one.
  drop->setValue(4);
  EXPECT_EQ(VariaveisGlobais::qualidadeJogo, 4);
  drop->setValue(0);
  EXPECT_EQ(VariaveisGlobais::qualidadeJogo, 0);
  ASSERT_TRUE(click("Canvas/BotaoVoltar"));
  frames(1);
  untilScene("MainMenu");  // through the loading screen; the menu saves when it opens
  reopen();
  // Clears the static state, which a reopened store doesn't touch; the 0 below must then come from
  // CarregarDados().
  VariaveisGlobais::RestaurarPadroes();
  VariaveisGlobais::CarregarDados();
  EXPECT_EQ(VariaveisGlobais::qualidadeJogo, 0);
}

TEST_F(Menus, SettingsButtons) {
  struct Case { const char* button; const char* scene; };
  const Case cases[] = {{"Canvas/Opcoes/BotaoCadastroNuvem", "NuvemCadastro"},
                        {"Canvas/Opcoes/BotaoRestaurarNuvem", "NuvemRestaurar"}};
  for (const Case& c : cases) {
    // The click leaves the settings, so every button needs the scene opened anew.
    start("MenuConfiguracao");
    ASSERT_TRUE(click(c.button));
    frames(1);
    EXPECT_EQ(engine->sceneName(), c.scene);
  }
  start("MenuConfiguracao");
  ASSERT_TRUE(click("Canvas/BotaoContato"));
  EXPECT_EQ(linksOpened(), "https://cidadeaberta.example/pagina\n");
}

TEST_F(Menus, DeletingProgressFromTheSettings) {
  store->setInt("Dinheiro", 900000);
  store->setInt("XP", 3000);
  store->save();
  VariaveisGlobais::CarregarDados();
  start("MenuConfiguracao");
  ASSERT_TRUE(click("Canvas/Opcoes/BotaoDeletarDados"));
  // Reads the progress through a new store, which shows that the deletion reached the disk and not
  // just the values in memory.
  reopen();
  EXPECT_EQ(store->getInt("Dinheiro"), 0);
  EXPECT_EQ(store->getInt("XP"), 0);
}

TEST_F(Menus, TheRewardPaysWithinItsRangeAndOnlyTheLastXpStaysPending) {
  // Money adds up from visit to visit while XP is overwritten: rewards of 6000 and then 7000 leave
  // 13000 pending, but 2000 XP and then 3000 XP leave 3000. Both ranges exclude their upper end.
  int pendingMoney = 0;
  for (int visit = 0; visit < 25; ++visit) {
    start("TelaBonus");
    auto* tr = engine->world().findObjectOfType<game::MenuBonusTraducao>();
    ASSERT_TRUE(tr);
    EXPECT_GE(tr->valor, 5000);
    EXPECT_LT(tr->valor, 50000);
    EXPECT_GE(tr->xp, 1000);
    EXPECT_LT(tr->xp, 5000);
    pendingMoney += tr->valor;
    EXPECT_EQ(VariaveisGlobais::totalDinheiroTemp, pendingMoney);
    EXPECT_EQ(VariaveisGlobais::totalExperienciaTemp, tr->xp);
    EXPECT_EQ(textAt("Canvas/Painel/Valor"), "+ Z$ " + std::to_string(tr->valor) + ",00");
    EXPECT_EQ(textAt("Canvas/Painel/ValorXP"), "+ " + std::to_string(tr->xp) + " XP");
    EXPECT_EQ(tr->xptemp, std::to_string(tr->xp));
    EXPECT_EQ(VariaveisGlobais::corridasGanhas, visit + 1);
  }
  // Must be read before leaving, because the main menu banks the pending XP and sets it to zero.
  const int xp = VariaveisGlobais::totalExperienciaTemp;
  ASSERT_TRUE(click("Canvas/Painel/BotaoSair"));
  frames(1);
  EXPECT_EQ(engine->sceneName(), "Loading");
  untilScene("MainMenu");
  // A new player starts with 50000, and the money of all 25 visits comes on top. XP starts at 0,
  // so the last reward is the whole total. The 25 races counted are enough for both race
  // achievements, at one and at ten wins.
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, 50000 + pendingMoney);
  EXPECT_EQ(VariaveisGlobais::totalExperiencia, xp);
  EXPECT_EQ(VariaveisGlobais::conqLiberadas[5], 1);  // races won: 6 and 7
  EXPECT_EQ(VariaveisGlobais::conqLiberadas[6], 1);
}
