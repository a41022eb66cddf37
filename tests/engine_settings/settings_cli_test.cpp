/*
 * Runs the settings command line in-process and checks its exit code, standard output and standard
 * error. Arguments go in as a list together with a data folder, so state passes from one command
 * to the next through the file in that folder. The store is also opened directly, to prepare
 * values the commands then read and to confirm what they wrote.
 */
#include "apps/game/settings_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/settings/settings_store.h"
#include "tests/engine_settings/temp_folder.h"

namespace {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

CliRun cli(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  std::ostringstream out, err;
  const int code = runSettingsCli(args, dir.string(), out, err);
  return {code, out.str(), err.str()};
}

}  // namespace

// Each step runs against the same data folder, in order.
TEST(SettingsCli, CommandsReadAndWriteTheStoreAndRefuseBadInput) {
  struct Step {
    std::vector<std::string> args;
    int code;
    std::string out;
    std::string errHas;  // empty: nothing on standard error
  };
  // Code 0 is success, 1 a missing key or a failed save, 2 arguments that cannot be used. The
  // leading word "settings" may be given or left out. The final list has no XP row, which shows
  // that the refused set commands stored nothing.
  const Step steps[] = {
      {{"list"}, 0, "", ""},
      {{"set", "Dinheiro", "int", "1200"}, 0, "", ""},
      {{"set", "volume", "float", "0.1"}, 0, "", ""},
      {{"set", "NomePlayer", "text", "Ana Maria"}, 0, "", ""},
      {{"set", "Casa", "text", ""}, 0, "", ""},
      {{"settings", "get", "Dinheiro"}, 0, "1200\n", ""},
      {{"get", "volume"}, 0, "0.1\n", ""},
      {{"get", "Casa"}, 0, "\n", ""},
      {{"list"}, 0, "Casa\ttext\t\nDinheiro\tint\t1200\nNomePlayer\ttext\tAna Maria\nvolume\tfloat\t0.1\n", ""},
      {{"set", "Dinheiro", "text", "muito"}, 0, "", ""},
      {{"get", "Dinheiro"}, 0, "muito\n", ""},
      {{"delete", "Dinheiro"}, 0, "", ""},
      {{"get", "Dinheiro"}, 1, "", "no key \"Dinheiro\""},
      {{"delete", "Dinheiro"}, 1, "", "no key \"Dinheiro\""},
      {{"set", "XP", "bool", "1"}, 2, "", "unknown kind \"bool\""},
      {{"set", "XP", "int", "12abc"}, 2, "", "\"12abc\" is not a valid int"},
      {{"set", "XP", "int", "2147483648"}, 2, "", "not a valid int"},
      {{"set", "XP", "float", "nan"}, 2, "", "not a valid float"},
      {{"set", "XP", "int"}, 2, "", "use: settings list"},
      {{"get"}, 2, "", "use: settings list"},
      {{"rename", "a", "b"}, 2, "", "use: settings list"},
      {{}, 2, "", "use: settings list"},
      {{"list"}, 0, "Casa\ttext\t\nNomePlayer\ttext\tAna Maria\nvolume\tfloat\t0.1\n", ""},
  };
  testutil::TempFolder dir;
  for (const Step& s : steps) {
    std::string command;
    // The trace shows the arguments of the failing step, since the steps share one loop body.
    for (const std::string& a : s.args) command += a + " ";
    SCOPED_TRACE(command);
    const CliRun r = cli(s.args, dir.path());
    EXPECT_EQ(r.code, s.code);
    EXPECT_EQ(r.out, s.out);
    if (s.errHas.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(s.errHas), std::string::npos) << r.err;
      // Exactly one newline is allowed, so the usage text has to fit on one line too.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
  }
  EXPECT_EQ(engine::SettingsStore(dir.path()).getText("NomePlayer"), "Ana Maria") << "the game reads what the CLI wrote";
}

TEST(SettingsCli, ListKeepsEachKeyOnOneLine) {
  testutil::TempFolder dir;
  {
    // The inner block ends this store's life before the commands open the same folder.
    engine::SettingsStore store(dir.path());
    store.setText("multi\tline", "a\tb\nc\\d\r");
    ASSERT_TRUE(store.save());
  }
  // Tabs part the columns and newlines part the rows, so list escapes both inside keys and values.
  // The backslash is escaped as well, or a stored backslash followed by t would look like a tab.
  EXPECT_EQ(cli({"list"}, dir.path()).out, "multi\\tline\ttext\ta\\tb\\nc\\\\d\\r\n");
  EXPECT_EQ(cli({"get", "multi\tline"}, dir.path()).out, "a\tb\nc\\d\r\n") << "get prints the value as stored";
}

TEST(SettingsCli, SaveFailureIsReportedAndNonZero) {
  testutil::TempFolder dir;
  testutil::writeFile(dir.path() / "blocker", "x");
  // blocker is a plain file used as the data folder, so no database can be created below it. The
  // arguments are valid, hence code 1 and not 2.
  const CliRun r = cli({"set", "XP", "int", "1"}, dir.path() / "blocker");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("could not save"), std::string::npos) << r.err;
}
