/*
 * Checks how the game's progress fields travel between memory and the settings store: loading,
 * saving, deletion and repair, followed by the level rule and the capped additions.
 * VariaveisGlobais keeps its state in static members shared by the whole process, so it is reset
 * with RestaurarPadroes around the tests that change it. Calling reopen separates what reached the
 * store from what lingers in memory. <unistd.h> comes first because the fixture header calls
 * ::getpid.
 */
#include <unistd.h>

#include <fstream>

#include "progress_fixture.h"

using game::VariaveisGlobais;
using engine::SettingKind;

namespace {
// The first values of every saved key on a fresh install, in load order.
struct Primeiro {
  std::string key;
  SettingKind kind;
  // Held in the form shown() gives, where int 0 and text "0" look alike; kind tells them apart.
  std::string value;
};
// Order matters, since the key list is compared with this table by position: 7 keys, 24 blank
// texts, TelaNota, 28 conq keys and cadastroNuvem make 61, with conq0 at index 32.
std::vector<Primeiro> primeirosValores() {
  std::vector<Primeiro> t = {
      {"Dinheiro", SettingKind::Int, "50000"}, {"XP", SettingKind::Int, "0"},     {"Level", SettingKind::Int, "1"},
      {"NomePlayer", SettingKind::Text, ""},   {"Qualidade", SettingKind::Int, "2"}, {"AceitoTermos", SettingKind::Text, ""},
      {"AvaliacaoApp", SettingKind::Int, "0"},
  };
  for (const char* k : {"Canaro", "Ferrero", "Rhino", "Joaninha", "Santiago", "Brava", "Lambo", "Savana", "MercurioGL",
                        "Helicoptero", "Aviao", "Casa", "CasaLuxo", "Apartamento", "forte", "predio", "casaPopular",
                        "estacionamento", "aeroporto", "cristo", "fabrica", "fazenda", "porto", "postoGasolina"})
    t.push_back({k, SettingKind::Text, ""});
  t.push_back({"TelaNota", SettingKind::Text, "s"});
  for (int i = 0; i < 28; ++i) t.push_back({"conq" + std::to_string(i), SettingKind::Int, "0"});
  t.push_back({"cadastroNuvem", SettingKind::Int, "0"});
  return t;
}

// A missing key gives "<absent>", so it can't be mistaken for a stored empty text.
std::string shown(const engine::SettingsStore& s, const std::string& key) {
  auto v = s.get(key);
  if (!v) return "<absent>";
  if (auto* i = std::get_if<int32_t>(&*v)) return std::to_string(*i);
  if (auto* t = std::get_if<std::string>(&*v)) return *t;
  return "<float>";
}
}  // namespace

TEST_F(ProgressFixture, FreshInstallCreatesEveryKeyWithItsFirstValue) {
  VariaveisGlobais::CarregarDados();
  const auto table = primeirosValores();
  ASSERT_EQ(table.size(), 61u);
  reopen();  // what was written survives a restart
  for (const auto& p : table) {
    ASSERT_TRUE(store->has(p.key)) << p.key;
    EXPECT_EQ(store->kind(p.key), p.kind) << p.key;
    EXPECT_EQ(shown(*store, p.key), p.value) << p.key;
  }
  // Besides the 61, the three bought vehicles that keep their purchase across restarts.
  for (const char* k : {"CaminhaoZT", "Odin", "ClassicV8"}) EXPECT_EQ(shown(*store, k), "") << k;
  // 61 from the table plus the 3 checked above: a stray key created by the load would fail here.
  EXPECT_EQ(store->list().size(), 64u);
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, 50000);
  EXPECT_EQ(VariaveisGlobais::totalPlayerLevel, 1);
  // The key list visits the table in order, achievements as conq0..conq27 without leading zeros.
  const auto keys = VariaveisGlobais::Chaves();
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(keys[i].key, table[i].key);
  EXPECT_EQ(keys[32 + 10].key, "conq10");
}

TEST_F(ProgressFixture, LoadReadsStoredValuesOverDefaults) {
  // These values differ from the defaults in memory, so finding them after the load proves they
  // came from the store.
  store->setInt("Dinheiro", 1200);
  store->setText("Casa", "Casa");
  store->setInt("conq5", 1);
  store->save();
  VariaveisGlobais::CarregarDados();
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, 1200);
  EXPECT_EQ(VariaveisGlobais::idCasa, "Casa");
  EXPECT_EQ(VariaveisGlobais::conqLiberadas[5], 1);
}

TEST_F(ProgressFixture, SaveRules) {
  struct Case {
    const char* name;
    int dinheiro;
    int storedBefore;
    std::string expected;
  };
  const Case cases[] = {
      {"zero money keeps the stored value", 0, 777, "777"},
      {"negative money keeps the stored value", -5, 777, "777"},
      {"one is written", 1, 777, "1"},
  };
  // Each case loads first so the key exists, then puts 777 in the store behind the fields' back. A
  // result of 777 therefore means the save skipped the key: it is neither the 50000 default nor
  // the value in memory. With 1 in memory, the stored 777 becomes "1".
  for (const auto& c : cases) {
    VariaveisGlobais::RestaurarPadroes();
    VariaveisGlobais::CarregarDados();
    store->setInt("Dinheiro", c.storedBefore);
    store->save();
    VariaveisGlobais::totalDinheiro = c.dinheiro;
    VariaveisGlobais::SalvarDados();
    reopen();
    EXPECT_EQ(shown(*store, "Dinheiro"), c.expected) << c.name;
  }
}

// A save updates existing keys but does not bring back removed ones; the field follows the store
// instead, so 300 XP in memory drops to 0.
TEST_F(ProgressFixture, SavingAnAbsentKeyBlanksTheFieldAndCreatesNothing) {
  VariaveisGlobais::CarregarDados();
  store->remove("Casa");
  store->remove("XP");
  store->save();
  VariaveisGlobais::idCasa = "Casa";
  VariaveisGlobais::totalExperiencia = 300;
  VariaveisGlobais::SalvarDados();
  EXPECT_EQ(VariaveisGlobais::idCasa, "");
  EXPECT_EQ(VariaveisGlobais::totalExperiencia, 0);
  reopen();
  EXPECT_FALSE(store->has("Casa"));
  EXPECT_FALSE(store->has("XP"));
}

TEST_F(ProgressFixture, PurchasesOfTheThreeExtraVehiclesSurviveARestart) {
  VariaveisGlobais::CarregarDados();
  VariaveisGlobais::odinComprado = "s";
  VariaveisGlobais::saturnoComprado = "s";
  VariaveisGlobais::SalvarDados();
  // Clears the fields in memory, so the "s" seen after the next load can only have come from the
  // store.
  VariaveisGlobais::RestaurarPadroes();
  reopen();
  VariaveisGlobais::CarregarDados();
  EXPECT_EQ(VariaveisGlobais::odinComprado, "s");
  EXPECT_EQ(VariaveisGlobais::saturnoComprado, "");  // the shop sells this one again
}

// An ordinary save skips zero money, as SaveRules shows, so deletion has to get its zeros into the
// store another way. The fields set here fall into two groups: progress that must be blanked, and
// terms, achievements and quality that must stay.
TEST_F(ProgressFixture, DeletionBlanksProgressAndTheZerosReachTheStore) {
  VariaveisGlobais::CarregarDados();
  VariaveisGlobais::totalDinheiro = 90000;
  VariaveisGlobais::totalExperiencia = 5000;
  VariaveisGlobais::totalPlayerLevel = 5;
  VariaveisGlobais::nomePlayer = "Rita";
  VariaveisGlobais::idPorto = "Porto";
  VariaveisGlobais::classicV8Comprado = "s";
  VariaveisGlobais::brasaComprado = "s";
  VariaveisGlobais::termosAceito = "s";
  VariaveisGlobais::conqLiberadas[3] = 1;
  VariaveisGlobais::qualidadeJogo = 4;
  VariaveisGlobais::SalvarDados();
  engine::LogCapture logs;
  VariaveisGlobais::DeletarDadosProgresso();
  EXPECT_TRUE(logs.contains("TesteGravarDadosBrancos()*****************"));
  // Puts the defaults back in memory, where money is 50000 and level is 1. Reading 0 for both
  // after the load then proves that the zeros were stored; had the keys merely been removed, the
  // load would have created them again with first values.
  VariaveisGlobais::RestaurarPadroes();
  reopen();
  VariaveisGlobais::CarregarDados();
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, 0);
  EXPECT_EQ(VariaveisGlobais::totalExperiencia, 0);
  EXPECT_EQ(VariaveisGlobais::totalPlayerLevel, 0);
  EXPECT_EQ(VariaveisGlobais::nomePlayer, "");
  EXPECT_EQ(VariaveisGlobais::idPorto, "");
  EXPECT_EQ(VariaveisGlobais::classicV8Comprado, "");
  // Untouched by a deletion:
  EXPECT_EQ(VariaveisGlobais::termosAceito, "s");
  EXPECT_EQ(VariaveisGlobais::conqLiberadas[3], 1);
  EXPECT_EQ(VariaveisGlobais::qualidadeJogo, 4);
}

TEST_F(ProgressFixture, AValueOfTheWrongKindIsLoggedAndRepaired) {
  // Both mismatches are planted before the first load: text where an int belongs and the reverse.
  // The stored 5 is not converted to "5"; the name falls back to its blank default.
  store->setText("Dinheiro", "lots");
  store->setInt("NomePlayer", 5);
  store->save();
  engine::LogCapture logs;
  VariaveisGlobais::CarregarDados();
  EXPECT_TRUE(logs.contains("key \"Dinheiro\" holds a text value, expected int"));
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, 50000);
  EXPECT_EQ(VariaveisGlobais::nomePlayer, "");
  // No SalvarDados runs in this test, so the corrected kind and value found after reopening come
  // from the load itself.
  reopen();
  EXPECT_EQ(store->kind("Dinheiro"), SettingKind::Int);
  EXPECT_EQ(store->getInt("Dinheiro"), 50000);
}

TEST_F(ProgressFixture, ADamagedFileStartsFromDefaultsAndIsKeptAside) {
  // The store is closed before its file is overwritten, and engine->settings points at a destroyed
  // object until reopen() sets it again.
  store.reset();
  {
    // The inner scope closes the stream, flushing the text to disk before the store opens the
    // file.
    std::ofstream f(folder / "settings.db", std::ios::binary | std::ios::trunc);
    f << "this is not a database at all, just some words that look nothing like one";
  }
  // Capturing starts before reopen() so that messages logged while opening the damaged file are
  // included.
  engine::LogCapture logs;
  reopen();
  VariaveisGlobais::CarregarDados();
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, 50000);
  EXPECT_FALSE(logs.lines().empty());
  bool keptAside = false;
  // rfind with position 0 tests for a prefix, so a kept copy may have any ending after
  // "settings.db.damaged".
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    keptAside |= entry.path().filename().string().rfind("settings.db.damaged", 0) == 0;
  EXPECT_TRUE(keptAside);
}

// Rows sit on both sides of the thresholds, such as 1199 and 1200. Below 1200, negatives included,
// the current level is returned unchanged: 1199 gives 1 from level 1 and 7 from level 7. From
// there a level is gained every 1200 XP up to 9600 (level 9), then at 13200, 16800, 20000, 30000
// and 40000. From 50000 on, the rows only show level 14 staying at 14.
TEST(LevelRule, BandsAsOneTable) {
  struct Case { int xp, current, level; };
  const Case cases[] = {
      {0, 1, 1},         {1199, 1, 1},      {1199, 7, 7},      {1200, 1, 2},      {2399, 1, 2},
      {2400, 1, 3},      {3599, 1, 3},      {3600, 1, 4},      {4800, 1, 5},      {6000, 1, 6},
      {7200, 1, 7},      {8400, 1, 8},      {9599, 1, 8},      {9600, 1, 9},      {13199, 1, 9},
      {13200, 1, 10},    {16799, 1, 10},    {16800, 1, 11},    {19999, 1, 11},    {20000, 1, 12},
      {29999, 1, 12},    {30000, 1, 13},    {39999, 1, 13},    {40000, 1, 14},    {49999, 1, 14},
      {50000, 14, 14},   {2000000000, 14, 14}, {-10, 3, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VariaveisGlobais::NivelPorExperiencia(c.xp, c.current), c.level) << "xp " << c.xp;
}

// Runs without the fixture, so it resets the shared state itself. Money starts 10 below the limit
// and gains 100, which would pass it by 90; XP starts at 5 and gains the full INT32_MAX. Both must
// stop at INT32_MAX rather than wrap to a negative number.
TEST(Progress, MoneyAndXpSaturateInsteadOfOverflowing) {
  game::VariaveisGlobais::RestaurarPadroes();
  VariaveisGlobais::totalDinheiro = INT32_MAX - 10;
  VariaveisGlobais::AdicionarDinheiro(100);
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, INT32_MAX);
  VariaveisGlobais::totalExperiencia = 5;
  VariaveisGlobais::AdicionarExperiencia(INT32_MAX);
  EXPECT_EQ(VariaveisGlobais::totalExperiencia, INT32_MAX);
  // The fields are static, so the maxed values would otherwise carry over into later tests in the
  // same process.
  game::VariaveisGlobais::RestaurarPadroes();
}
