// The game program end to end: command line, scripts, scene flow and saved progress.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testsupport::GameRun;

// Gives each test a folder of its own and deletes it afterwards, so progress saved by one test
// never reaches another. Within one test every `play` uses the same `dir / "data"`, so a later run
// sees what an earlier one saved.
struct Program : ::testing::Test {
  fs::path dir;
  void SetUp() override { dir = testsupport::freshFolder("game-program"); }
  void TearDown() override { fs::remove_all(dir); }

  Outcome game(const std::vector<std::string>& args) { return testsupport::runGame(args); }
  // The unnamed stream closes at the end of its statement, so the text is on disk before the
  // returned path goes to another process.
  std::string script(const std::string& name, const std::string& text) {
    const fs::path f = dir / name;
    std::ofstream(f) << text;
    return f.string();
  }
  // Runs the game headless on a fixed seed with a time limit. Each call overwrites `s.txt`, so the
  // script of an earlier `play` in the same test is gone.
  Outcome play(const std::string& scriptText, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--seed", "1", "--max-seconds", "60",
                                     "--script", script("s.txt", scriptText)};
    // `extra` has to come last: the case that passes a bare `--frame-times` works because no
    // further word follows it that could be taken as its value.
    args.insert(args.end(), extra.begin(), extra.end());
    return game(args);
  }
};

// The two dumps of the OK button stand on either side of the tick, with one frame between for the
// click to take effect. The `text:` click names the English label, so this script needs `--lang
// en`.
const char* kNewPlayer = R"(# a new player must accept the terms
wait-scene TelaEula 10
dump Canvas/Conteudo/BtnOK
click Canvas/Conteudo/Tique
frames 1
dump Canvas/Conteudo/BtnOK
click text:I accept the terms.
wait-scene TelaNovidades 5
wait 2.1
click Canvas/BotaoOk
wait-scene Login 5
quit
)";

// Works by paths and scene names alone, so it runs in any language. It never touches the terms
// screen and would time out on its first line if the game stopped there.
const char* kReturningPlayer = R"(wait-scene TelaNovidades 10
wait 2.1
click Canvas/BotaoOk
wait-scene Login 5
quit
)";

}  // namespace

TEST_F(Program, NewPlayerAcceptsTheTermsOnTheWayToLogin) {
  Outcome r = play(kNewPlayer, {"--lang", "en"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Apresentacao", "TelaEula", "TelaNovidades", "Login"}));
  EXPECT_TRUE(r.has("dump Canvas/Conteudo/BtnOK active=0")) << r.output;
  EXPECT_TRUE(r.has("dump Canvas/Conteudo/BtnOK active=1")) << r.output;
  // A second process reads the setting from the same folder, which shows the acceptance reached
  // the disk. The whole output is compared, so `get` must print the bare value and a newline.
  Outcome get = game({"settings", "get", "AceitoTermos", "--data-dir", (dir / "data").string()});
  EXPECT_EQ(get.output, "s\n");
  Outcome list = game({"settings", "list", "--data-dir", (dir / "data").string()});
  EXPECT_TRUE(list.has("Dinheiro\tint\t50000\n")) << list.output;
}

TEST_F(Program, ReturningPlayerPassesTheTermsWithoutSeeingThem) {
  // This run only creates the saved progress. It is asserted because the second run means nothing
  // unless the terms were accepted first.
  ASSERT_EQ(play(kNewPlayer, {"--lang", "en"}).exitCode, 0);
  // No tick and no tap on the terms: reaching the news proves the terms screen let the player through.
  Outcome r = play(kReturningPlayer, {"--lang", "pt"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The terms scene is still in the list: it starts for a returning player too, but moves on by
  // itself.
  EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Apresentacao", "TelaEula", "TelaNovidades", "Login"}));
}

TEST_F(Program, BadCommandLinesAndScriptsSayWhatIsWrong) {
  // One bad start and the complaint it must give. `says` is looked for inside the output, so it
  // may be just the beginning of a message, as in the port range case.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    // In these cases 2 means the command line or the script could not be understood, and 3 means a
    // well-formed script step failed while the game ran.
    int exit;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"unknown verb", {}, "wait 1\njump high\n", 2, "script line 2: unknown verb \"jump\""},
      {"bad number", {}, "frames many\n", 2, "script line 1: \"many\" is not a number of frames"},
      {"wrong path", {}, "wait-scene TelaEula 10\nclick Nowhere/Button\n", 3, "script line 2: nothing to click at \"Nowhere/Button\""},
      // The timeout is the machine's clock, however fast headless frames run.
      {"scene that never comes", {"--max-seconds", "1000000"}, "wait-scene MainMenu 1\n", 3,
       "script line 1: scene \"MainMenu\" did not start within 1 s"},
      {"unknown scene", {"--scene", "Atlantis"}, "quit\n", 2, "there is no scene \"Atlantis\""},
      {"unknown language", {"--lang", "fr"}, "quit\n", 2, "--lang takes pt, es or en"},
      {"server without a port", {"--server", "example"}, "quit\n", 2, "--server takes HOST:PORT (not \"example\")"},
      {"server port out of range", {"--server", "10.0.0.1:70000"}, "quit\n", 2, "--server takes HOST:PORT"},
      {"frame times without a file", {"--frame-times"}, "quit\n", 2, "--frame-times needs a value"},
      {"frame times into a missing folder", {"--frame-times", "/nonexistent/frames.txt"}, "quit\n", 2,
       "cannot write the frame times to \"/nonexistent/frames.txt\""},
  };
  for (const auto& c : cases) {
    Outcome r = play(c.script, c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has(c.says)) << c.name << "\n" << r.output;
  }
  // Runs without the usual arguments of `play`: the unknown option alone must end the program.
  Outcome unknown = game({"--fly"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(unknown.has("unknown option \"--fly\""));
}

TEST_F(Program, ListsScenesAndStartsAtANamedOne) {
  Outcome list = game({"--list-scenes"});
  ASSERT_EQ(list.exitCode, 0);
  EXPECT_TRUE(list.has("0\tApresentacao\n"));
  EXPECT_TRUE(list.has("4\tMainMenu\n"));
  // The tab before and the newline after make each match a whole name. Without them "Nuvem" would
  // also be found in the line of "NuvemCadastro".
  for (const char* s : {"TelaEula", "TelaNovidades", "Login", "Loading", "Level02", "TelaBonus", "MenuConfiguracao",
                        "TelaNotasAtualizacao", "Nuvem", "NuvemCadastro", "NuvemRestaurar"})
    EXPECT_TRUE(list.has(std::string("\t") + s + "\n")) << s;
  Outcome r = play("wait-scene Login 5\nquit\n", {"--scene", "Login"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Login must be the first scene, not just one that was reached: `--scene` skips the start-up
  // screens.
  EXPECT_EQ(r.scenes().front(), "Login");
  Outcome help = game({"--help"});
  // The help has to name the script verbs as well as the command line options.
  for (const char* word : {"--headless", "--script", "--lang", "--data-dir", "--seed", "--max-seconds", "--scene",
                           "--list-scenes", "wait-scene", "click", "press", "hold", "release", "axis", "type", "dump",
                           "screenshot", "quit"})
    EXPECT_TRUE(help.has(word)) << word;
}

// Covers three sources of the server address: none given, one on the command line, and one in the
// saved settings. The scripts quit at once because the choice is printed without entering a room.
TEST_F(Program, PlaysOnAnEmbeddedRoomServerUnlessOneIsNamed) {
  Outcome local = play("quit\n");
  EXPECT_TRUE(local.has("game: room server inside the game on 127.0.0.1:")) << local.output;
  Outcome named = play("quit\n", {"--server", "127.0.0.1:5999"});
  EXPECT_TRUE(named.has("game: room server 127.0.0.1:5999")) << named.output;
  EXPECT_FALSE(named.has("inside the game"));
  // Written to the folder that `play` uses, so the next run picks it up. A malformed saved address
  // falls back to this machine, whereas a malformed `--server` ends the program with exit code 2.
  ASSERT_EQ(game({"settings", "set", "servidor", "text", "not an address", "--data-dir", (dir / "data").string()}).exitCode, 0);
  Outcome bad = play("quit\n");
  EXPECT_TRUE(bad.has("the \"servidor\" setting is not HOST:PORT; playing on this machine")) << bad.output;
}

TEST_F(Program, FrameTimesFileHasALinePerFrame) {
  const fs::path file = dir / "frames.txt";
  Outcome r = play("wait-scene Login 10\nframes 20\nquit\n", {"--scene", "Login", "--frame-times", file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(file);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "# time scene cpu_ms wall_ms");
  double last = 0, time = 0, cpu = 0, wall = 0;
  std::string scene;
  int login = 0;
  // Stops at the first line that does not parse as number, word, number, number, or at the end of
  // the file. The `eof` check after the loop tells the two apart.
  while (in >> time >> scene >> cpu >> wall) {
    // `last` starts at 0, so even the first frame must carry a time above 0, and no two lines may
    // share one.
    EXPECT_GT(time, last);  // game time, one frame a line
    EXPECT_GE(cpu, 0);
    EXPECT_GT(wall, 0);
    last = time;
    login += scene == "Login";
  }
  EXPECT_TRUE(in.eof()) << "a line that is not time, scene, CPU and wall time";
  // The script asks for 20 more frames once Login has started, so at least 20 lines must name that
  // scene.
  EXPECT_GE(login, 20);
}

// With no script to say quit, the time limit is what ends the run, and that counts as success
// (exit code 0).
TEST_F(Program, MaxSecondsEndsARunWithoutAScript) {
  const auto t0 = std::chrono::steady_clock::now();
  Outcome r = game({"--headless", "--data-dir", (dir / "data").string(), "--max-seconds", "3"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.scenes(), std::vector<std::string>{"Apresentacao"});
  // A loose limit on the machine's clock: 30 s for a run limited to 3 s leaves ample room for
  // starting the process.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
}
