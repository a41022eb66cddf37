// The start-up screens on the game's own scenes, stepped through the engine.
#include <chrono>
#include <thread>

#include "content/game_content.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/telas_iniciais.h"
#include "progress_fixture.h"

using namespace engine;
using game::VariaveisGlobais;

namespace {
// Adds the game's scenes to ProgressFixture and a few short helpers for stepping time and finding
// objects by path.
struct Screens : ProgressFixture {
  void SetUp() override {
    // The base set-up must come first, because the line after it already uses the engine.
    ProgressFixture::SetUp();
    content::registerGameContent(*engine);
  }
  void start(const std::string& scene, Language lang) {
    // Set before the scene loads, since its start hooks choose texts and pictures by language.
    engine->language = lang;
    engine->loadScene(scene);
    frames(2);  // the scene starts at the end of the first frame; its start hooks run in the second
  }
  void frames(int n, float dt = 1.0f / 60.0f) { for (int i = 0; i < n; ++i) engine->frame(dt); }
  // Runs at 50 frames per second. Adding 0.5 rounds to the nearest frame: 3.9 * 50 may come out
  // just under 195, and a bare cast would then drop a frame.
  void seconds(double s) { frames(static_cast<int>(s * 50 + 0.5), 0.02f); }
  Entity* at(const std::string& path) { return engine->world().findPath(path); }
  // A path that finds nothing counts as inactive, the same as an object that is switched off,
  // itself or through a parent.
  bool active(const std::string& path) { Entity* e = at(path); return e && e->activeInHierarchy(); }
};
}  // namespace

TEST_F(Screens, SplashShowsTheCreditsAfterFourSecondsAndLeavesTwoLater) {
  start("Apresentacao", Language::Spanish);
  // The splash scene is expected to have set the drawing size by the time its start hooks have
  // run.
  EXPECT_EQ(engine->screen.renderWidth, 854);
  EXPECT_EQ(engine->screen.renderHeight, 480);
  auto* credits = at("Canvas/Creditos")->get<Text>();
  // The checks sit a tenth of a second either side of the two changes: at 3.9 and 4.1 seconds for
  // the credits, then at 5.9 and 6.1 for the next scene.
  seconds(3.9);
  EXPECT_TRUE(credits->text.empty());
  EXPECT_TRUE(active("Canvas/Logo"));
  seconds(0.2);
  EXPECT_NE(credits->text.find("Creado y desarrollado"), std::string::npos);
  EXPECT_FALSE(active("Canvas/Logo"));
  seconds(1.8);
  EXPECT_EQ(engine->sceneName(), "Apresentacao");
  seconds(0.2);
  EXPECT_EQ(engine->sceneName(), "TelaEula");
}

TEST_F(Screens, CreditLinesAreASetting) {
  // Text stored under this key replaces the built-in credits, line break included. It must be
  // stored before the scene starts.
  store->setText("creditos.en", "Made by us\n2026");
  start("Apresentacao", Language::English);
  seconds(4.1);
  EXPECT_EQ(at("Canvas/Creditos")->get<Text>()->text, "Made by us\n2026");
}

TEST_F(Screens, TermsInEachLanguage) {
  struct Case { Language lang; const char* caption; const char* shown; };
  const Case cases[] = {
      {Language::Portuguese, "Eu aceito os termos.", "EulaBR"},
      {Language::Spanish, "Acepto los terminos.", "EulaESP"},
      {Language::English, "I accept the terms.", "EulaUSA"},
  };
  for (const auto& c : cases) {
    // Globals carry over from one language to the next, so they are reset for each round.
    VariaveisGlobais::RestaurarPadroes();
    start("TelaEula", c.lang);
    // The caption is set although the button stays hidden until the box is ticked.
    EXPECT_EQ(at("Canvas/Conteudo/BtnOK/Text")->get<Text>()->text, c.caption);
    // Checks the three texts together, so exactly one may be visible.
    for (const char* e : {"EulaBR", "EulaESP", "EulaUSA"})
      EXPECT_EQ(active(std::string("Canvas/Conteudo/") + e), std::string(e) == c.shown) << e;
  }
}

TEST_F(Screens, AcceptButtonFollowsTheTickBoxFrameByFrame) {
  start("TelaEula", Language::English);
  EXPECT_TRUE(active("Canvas/Conteudo"));
  EXPECT_FALSE(active("Canvas/Conteudo/BtnOK"));
  ASSERT_TRUE(clickEntity(*at("Canvas/Conteudo/Tique")));
  // The button follows the tick box during a frame, so a click shows no effect until one has
  // passed.
  frames(1);
  EXPECT_TRUE(active("Canvas/Conteudo/BtnOK"));
  // Unticking must hide the button again; the third click below ticks the box once more so that
  // the terms can be accepted.
  clickEntity(*at("Canvas/Conteudo/Tique"));
  frames(1);
  EXPECT_FALSE(active("Canvas/Conteudo/BtnOK"));
  clickEntity(*at("Canvas/Conteudo/Tique"));
  frames(1);
  clickEntity(*at("Canvas/Conteudo/BtnOK"));
  frames(1);
  EXPECT_EQ(engine->sceneName(), "TelaNovidades");
  reopen();
  // Read after reopen(), so the acceptance must have been saved and not just kept in memory.
  EXPECT_EQ(store->getText("AceitoTermos"), "s");
}

TEST_F(Screens, APlayerWhoAcceptedBeforePassesTheTermsUnseen) {
  store->setText("AceitoTermos", "s");
  store->save();
  start("TelaEula", Language::English);
  // The terms are already hidden once the start hooks have run; the change of scene follows one
  // frame later.
  EXPECT_FALSE(active("Canvas/Conteudo"));
  frames(1);
  EXPECT_EQ(engine->sceneName(), "TelaNovidades");
}

TEST_F(Screens, NewsPictureByLanguageAndTheNextPictureButton) {
  start("TelaNovidades", Language::Spanish);
  auto* raw = at("Canvas/ImagemPrincipal")->get<RawImage>();
  auto* tela = engine->world().findObjectOfType<game::TelaNovidades>();
  ASSERT_TRUE(raw->texture);
  EXPECT_EQ(raw->texture->name, "novidades_es");
  EXPECT_FALSE(active("Canvas/BotaoOk"));
  // The OK button is held back at first and is expected once two seconds have gone by.
  seconds(2.05);
  EXPECT_TRUE(active("Canvas/BotaoOk"));
  // The first next-picture press shows picture 1 on every device (num starts at 0).
  clickEntity(*at("Canvas/BotaoProxima"));
  EXPECT_EQ(raw->texture->name, "novidades_es");
  // Picture 1 is already up, so the loop presses on from 2 to the last. Each press must move
  // exactly one picture along.
  for (size_t i = 2; i < tela->imagens.size(); ++i) {
    // The button's visibility is brought up to date in a frame, so one has to pass before it is
    // checked and clicked.
    frames(1);
    ASSERT_TRUE(active("Canvas/BotaoProxima"));
    clickEntity(*at("Canvas/BotaoProxima"));
    EXPECT_EQ(raw->texture, tela->imagens[i]);
  }
  frames(1);
  EXPECT_FALSE(active("Canvas/BotaoProxima"));  // no next picture: the button is not offered
  tela->Botao_ProximaImagem();                    // and a call regardless goes nowhere
  EXPECT_EQ(raw->texture, tela->imagens.back());
  clickEntity(*at("Canvas/BotaoOk"));
  frames(1);
  EXPECT_EQ(engine->sceneName(), "Login");
}

TEST_F(Screens, UpdateNotesMarkTheFlagAndReturnThroughLoading) {
  // Reset first, so the "s" found below must have been written by this screen.
  VariaveisGlobais::telaNotas = "";
  start("TelaNotasAtualizacao", Language::Portuguese);
  EXPECT_EQ(at("Canvas/Painel/Titulo")->get<Text>()->text, "JOGO ATUALIZADO v1.5.0");
  EXPECT_EQ(VariaveisGlobais::telaNotas, "s");
  clickEntity(*at("Canvas/Painel/BotaoOk"));
  frames(1);
  EXPECT_EQ(engine->sceneName(), "Loading");
}

TEST_F(Screens, LoginLoadsProgressAndAModelTapGoesToTheMenuThroughLoading) {
  store->setInt("Dinheiro", 1234);
  store->save();
  start("Login", Language::English);
  // The saved money has to reach the globals by the time the login screen has started, before a
  // model is tapped.
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, 1234);
  clickEntity(*at("Modelos/Modelo2"));
  EXPECT_EQ(VariaveisGlobais::playerSelecionado, 2);
  // How many frames the loading screen takes is not fixed, so this steps until the menu appears
  // and gives up after 2000. The short sleep lets real time pass, because a simulated frame takes
  // next to none.
  for (int i = 0; i < 2000 && engine->sceneName() != "MainMenu"; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    frames(1);
  }
  EXPECT_EQ(engine->sceneName(), "MainMenu");
  EXPECT_EQ(engine->sceneIndex(), 4);
}
