// The match controller on this machine alone (offline it is the whole room):
// where the local character starts, which vehicles stand where, the money and
// XP counters and the join and leave banner.
#include <gtest/gtest.h>

#include <climits>

#include "cena_teste.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/match/sorteio_veiculos.h"
#include "game/state/variaveis_globais.h"

namespace {

using game::GameControllerGamePlay;
using game::VariaveisGlobais;

// Loads the small test scene without any network, so this machine acts as host and only player.
// The globals are reset around each test because the controller reads its starting values from
// them.
struct Partida : ::testing::Test {
  engine::Engine engine;
  engine::LogCapture logs;
  void SetUp() override {
    VariaveisGlobais::RestaurarPadroes();
    matchtest::registrarTemplates(engine);
    engine.scenes.add("Cidade", [](engine::World& w) { matchtest::construirCena(w); });
  }
  void TearDown() override { VariaveisGlobais::RestaurarPadroes(); }
  // Set the globals and the random seed before this call, since the controller uses them while it
  // starts. The returned reference belongs to the world just loaded, so fetch it anew after
  // another load, as the loop over the homes does.
  GameControllerGamePlay& comecar() {
    engine.loadScene("Cidade");
    engine.frame(0.02f);
    engine.frame(0.02f);
    return *engine.world().find("GameControllerGamePlay")->get<GameControllerGamePlay>();
  }
};

// The first seed whose first draws in [0, n) are `draws`.
uint64_t sementePara(int n, const std::vector<int>& draws) {
  // Each candidate seed gets a fresh generator, because the code under test also starts from the
  // first draw. Four draws out of four values fit about one seed in 256, so the limit leaves
  // plenty of room. If none fits, the test is marked failed and goes on with seed 0.
  for (uint64_t s = 1; s < 200000; ++s) {
    engine::Random r(s);
    bool ok = true;
    // Once a draw differs, the short circuit skips the remaining draws of that seed.
    for (int d : draws) ok = ok && r.range(0, n) == d;
    if (ok) return s;
  }
  ADD_FAILURE() << "no seed found";
  return 0;
}

TEST_F(Partida, TheLocalCharacterStartsAtTheFirstOwnedHomeElseAtTheDrawnSpawnPoint) {
  // The rows fix the order of preference: the house comes before the luxury house, and that before
  // the apartment. The third row owns the last two and expects -200, the place of the luxury
  // house. An empty id means not owned.
  struct Caso {
    const char *casa, *luxo, *apartamento;
    float x;  // -1: the drawn general point
  } casos[] = {
      {"Casa", "", "Apartamento", -100}, {"", "", "Apartamento", -300}, {"", "CasaLuxo", "Apartamento", -200},
      {"Casa", "CasaLuxo", "", -100},    {"", "", "", -1},
  };
  for (const Caso& c : casos) {
    VariaveisGlobais::idCasa = c.casa;
    VariaveisGlobais::idCasaLuxo = c.luxo;
    VariaveisGlobais::idApartamento = c.apartamento;
    const uint64_t seed = 777;
    engine.random.seed(seed);
    engine::Random mesma(seed);
    // A second generator with the same seed foretells the spawn point: a first draw of 3 gives x =
    // 30. This holds only while the spawn point is the first thing the controller draws from the
    // engine. The marker -1 cannot clash with a real place, as homes lie at -100 and below and
    // spawn points at 0 and above.
    const float esperado = c.x == -1 ? 10.0f * mesma.range(0, matchtest::kSpawns) : c.x;
    GameControllerGamePlay& g = comecar();
    ASSERT_TRUE(g.localPlayer) << c.casa << c.luxo << c.apartamento;
    EXPECT_FLOAT_EQ(g.localPlayer->transform().position().x, esperado) << c.casa << c.luxo << c.apartamento;
    // The scene is loaded again for each row, so this also shows that the character of the
    // previous row went away with its world.
    EXPECT_EQ(engine.world().findObjectsOfType<game::PlayerHealth>().size(), 1u);
  }
}

TEST_F(Partida, ACharacterIndexWithoutATemplateIsLoggedAndCharacterZeroIsUsed) {
  // The test scene registers a single character template, so 7 lies outside the list. The
  // controller's own index must follow the fallback to 0.
  VariaveisGlobais::playerSelecionado = 7;
  GameControllerGamePlay& g = comecar();
  EXPECT_TRUE(logs.contains("no character template 7, using character 0"));
  ASSERT_TRUE(g.localPlayer);
  EXPECT_EQ(g.playerID, 0);
}

// There is one draw for each place, and a draw equal to the one before leaves that place empty
// instead of being repeated. In the last row the previous draw is 1, so the first 0 is placed, the
// second 0 equals it and leaves place 1 empty, and places 2 to 4 are never drawn for.
TEST(SorteioVeiculos, NeighboursNeverShareAModelAndShorterListsBoundTheDraws) {
  struct Caso {
    size_t modelos, pontos;
    int ultimaInicial;
    std::vector<int> draws;               // in [0, min(modelos, pontos))
    std::vector<game::Colocacao> placed;  // model, place
    bool logged;
  } casos[] = {
      // Draws 2, 2, 0, 3: place 1 stays empty.
      {4, 4, 0, {2, 2, 0, 3}, {{2, 0}, {0, 2}, {3, 3}}, false},
      // A first draw of 0 with the previous draw at 0 leaves the first place empty.
      {2, 2, 0, {0, 1}, {{1, 1}}, false},
      // More models than places: draws and places over the places only.
      {6, 3, 0, {2, 1, 2}, {{2, 0}, {1, 1}, {2, 2}}, true},
      // More places than models: the extra places stay empty and no draw names a missing model.
      {2, 5, 1, {0, 0}, {{0, 0}}, true},
  };
  for (const Caso& c : casos) {
    // The seed must be searched over the same range the function draws from, the shorter of the
    // two lists; with another range the same seed would give other draws.
    const int n = static_cast<int>(std::min(c.modelos, c.pontos));
    engine::Random r(sementePara(n, c.draws));
    engine::LogCapture logs;
    // Goes in as the previous draw and comes out as the last one, so that a following call can
    // carry on from it.
    int ultima = c.ultimaInicial;
    const auto out = game::sortearSemRepetir(r, c.modelos, c.pontos, ultima, "carro");
    ASSERT_EQ(out.size(), c.placed.size()) << c.modelos << "x" << c.pontos;
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].modelo, c.placed[i].modelo);
      EXPECT_EQ(out[i].ponto, c.placed[i].ponto);
    }
    // The last draw is kept even when it placed nothing, as in the final row, where the second 0
    // is skipped.
    EXPECT_EQ(ultima, c.draws.back());
    // The message about the lengths appears only when the two lists differ in size.
    EXPECT_EQ(logs.contains("carro: "), c.logged);
  }
}

// No chance is involved here: model i goes to place i up to the end of the shorter list. The check
// for a silent log comes before the uneven call because the capture keeps all its lines.
TEST(SorteioVeiculos, SpecialCarsFillEveryPlaceTheListsShare) {
  engine::LogCapture logs;
  EXPECT_EQ(game::colocarEmOrdem(3, 3, "carroEspeciais").size(), 3u);
  EXPECT_FALSE(logs.contains("carroEspeciais"));
  const auto curta = game::colocarEmOrdem(3, 2, "carroEspeciais");
  ASSERT_EQ(curta.size(), 2u);
  EXPECT_EQ(curta[1].modelo, 1);
  EXPECT_EQ(curta[1].ponto, 1);
  EXPECT_TRUE(logs.contains("carroEspeciais: 3 models for 2 places; using the first 2"));
}

// Parked cars are drawn, so their number is only bounded, while both special cars are certain. A
// single place draws from [0, 1), which can only give 0 and so always equals the reset previous
// draw.
TEST_F(Partida, TheHostPutsEveryKindOfVehicleAtItsPlaces) {
  GameControllerGamePlay& g = comecar();
  int parked = 0;
  for (const char* nome : {"CarroA", "CarroB", "CarroC", "CarroD"}) parked += matchtest::contar(engine.world(), nome);
  EXPECT_GE(parked, 1);
  EXPECT_LE(parked, matchtest::kVagas);
  EXPECT_EQ(matchtest::contar(engine.world(), "Especial"), 2);
  // One plane and one helicopter place, drawn after the previous draw was reset to 0: always left empty.
  EXPECT_EQ(matchtest::contar(engine.world(), "Aviao0"), 0);
  EXPECT_EQ(matchtest::contar(engine.world(), "Helicoptero0"), 0);
  EXPECT_EQ(g.txtTotalXP->text, "XP 0");
}

TEST_F(Partida, MoneyAndXpOfTheMatchGoToThePendingTotals) {
  VariaveisGlobais::totalExperiencia = 350;
  VariaveisGlobais::totalDinheiro = 1200;
  GameControllerGamePlay& g = comecar();
  EXPECT_EQ(g.txtTotalXP->text, "XP 350");
  EXPECT_EQ(g.txtTotalDinheiro->text, "1200");

  g.atualizarDinheiro(10);
  EXPECT_EQ(VariaveisGlobais::totalDinheiroTemp, 10);
  // The counter shows the pending sum right after the change, without the banked 1200. The next
  // frame writes the banked amount back, as the end of the test checks.
  EXPECT_EQ(g.txtTotalDinheiro->text, "10");
  // 10 more than INT_MAX - 5 does not fit an int, so the sum has to stop at the limit instead of
  // wrapping to a negative amount.
  VariaveisGlobais::totalDinheiroTemp = INT_MAX - 5;
  g.atualizarDinheiro(10);
  EXPECT_EQ(VariaveisGlobais::totalDinheiroTemp, INT_MAX) << "saturates";

  struct Caso {
    const char* valor;
    // Unlike the money, each XP value replaces the pending one: -3 after 42 leaves -3. The whole
    // text must be a number that fits an int, so "12x" and 99999999999 give 0, while the label
    // shows the text as it came.
    int temp;
  } casos[] = {{"42", 42}, {"-3", -3}, {"abc", 0}, {"12x", 0}, {"", 0}, {"99999999999", 0}};
  for (const Caso& c : casos) {
    g.atualizarXP(c.valor);
    EXPECT_EQ(g.txtTotalXP->text, std::string("XP: ") + c.valor);
    EXPECT_EQ(VariaveisGlobais::totalExperienciaTemp, c.temp) << c.valor;
  }
  engine.frame(0.02f);
  EXPECT_EQ(g.txtTotalDinheiro->text, "1200") << "the frame shows the banked money again";
}

TEST_F(Partida, TheBannerEscapesTheNicknameAndTheFirstAnnouncementHidesItAfterFourSeconds) {
  GameControllerGamePlay& g = comecar();
  // A nickname with markup of its own, which must not colour the banner. The bold and yellow tags
  // that the banner adds itself have to stay.
  const std::string nick = "<color=red>Zé</color>";
  const std::string banner = GameControllerGamePlay::textoDoAviso(nick, " entrou na sala.");
  EXPECT_EQ(banner.find("<color=red>"), std::string::npos);
  EXPECT_EQ(banner.rfind("<b>", 0), 0u);
  EXPECT_NE(banner.find("</b><color=yellow> entrou na sala.</color>"), std::string::npos);

  g.NomeJogadorSaiu("Ana", " entrou na sala.");
  EXPECT_TRUE(g.jogadorEntrouUI->activeSelf());
  matchtest::avancar(engine, 2.0);
  g.NomeJogadorSaiu("Bia", " saiu da partida.");
  EXPECT_EQ(g.txtEntrouUI->text, "<b>Bia</b><color=yellow> saiu da partida.</color>");
  // The clock now stands at about 4.1 s. The second announcement is only 2.1 s old, but the timer
  // started by the first one has run out and hides the banner.
  matchtest::avancar(engine, 2.1);
  EXPECT_FALSE(g.jogadorEntrouUI->activeSelf()) << "the first announcement's 4 s also end the second";
  EXPECT_EQ(g.txtEntrouUI->text, "");
}

}  // namespace
