// The login flow driven by scripts through the game program, headless: the
// nickname typed, a made-up nickname, a character tapped, on to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"

namespace fs = std::filesystem;

namespace {
using Outcome = testsupport::GameRun;

// Runs the whole game program once per way of choosing a nickname and judges it by exit code,
// output and what it leaves on disk. play() writes the script into the test's folder and starts
// the Login scene with it; saved() then starts the program again to read one setting back. The two
// runs share nothing but the data folder under dir, so a nickname seen by the second has really
// been saved.
struct LoginScript : ::testing::Test {
  fs::path dir;
  void SetUp() override { dir = testsupport::freshFolder("login-script"); }
  void TearDown() override { fs::remove_all(dir); }
  Outcome game(const std::vector<std::string>& args) { return testsupport::runGame(args); }
  Outcome play(const std::string& script, const std::string& lang) {
    const fs::path f = dir / "s.txt";
    std::ofstream(f) << script;
    return game({"--headless", "--data-dir", (dir / "data").string(), "--seed", "7", "--max-seconds", "30", "--lang", lang,
                 "--scene", "Login", "--script", f.string()});
  }
  std::string saved(const std::string& key) {
    Outcome r = game({"settings", "get", key, "--data-dir", (dir / "data").string()});
    return r.output;
  }
};
}  // namespace

TEST_F(LoginScript, EachWayOfChoosingANicknameReachesTheMainMenu) {
  struct Case {
    const char* name;
    const char* lang;
    const char* steps;     // between the scene start and the character tap
    const char* nickname;  // saved by the main menu; empty: a made-up "Player" name
    int character;
  };
  const Case cases[] = {
      {"typed", "en", "type Canvas/Conteudo/Caixa/CaixaTexto/NomeLoginInput Zé das Couves\nclick text:Login\n",
       "Zé das Couves", 2},
      {"made up by the dice", "pt", "click Canvas/Conteudo/Caixa/BotaoAleatorio\nclick text:Login\n", "", 0},
      {"as offered at the first start", "es", "click text:Iniciar Sesíon\n", "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no saved data the start counts as a first one; the nickname kept by the case before
    // would otherwise be offered to the third case.
    fs::remove_all(dir / "data");
    const std::string script = std::string("wait-scene Login 10\n") + c.steps +
                               "frames 1\ndump Canvas/SelectPlayerCanvas\nclick Modelos/Modelo" +
                               std::to_string(c.character) + "\nwait-scene MainMenu 20\nquit\n";
    Outcome r = play(script, c.lang);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.has("dump Canvas/SelectPlayerCanvas active=1")) << r.output;
    EXPECT_TRUE(r.has("scene: MainMenu")) << r.output;
    EXPECT_TRUE(r.has("Jogo salvo")) << r.output;
    const std::string name = saved("NomePlayer");
    // The program prints the setting with a line break after it, hence the added one. A made-up
    // name can't be known beforehand, so its start is compared; rfind from position 0 matches
    // there or nowhere.
    if (*c.nickname) {
      EXPECT_EQ(name, std::string(c.nickname) + "\n");
    } else {
      EXPECT_EQ(name.rfind("Player", 0), 0u) << name;
    }
  }
}
