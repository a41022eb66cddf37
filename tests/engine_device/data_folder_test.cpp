/*
 * Checks how the player's data folder is chosen: an override is used exactly as given, then
 * XDG_DATA_HOME, then .local/share under HOME, the last two with "opencity" appended. The
 * environment is passed in as a lookup, so the process's own variables are not touched.
 */
#include "engine/device/data_folder.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/engine_device/environment_of.h"

using testutil::environmentOf;

// An empty or relative XDG_DATA_HOME is passed over, while a relative override is kept as it is.
TEST(DataFolder, OverrideThenXdgDataHomeThenHome) {
  struct Case {
    std::string overrideDir;
    std::map<std::string, std::string> env;
    std::string want;
  };
  const Case cases[] = {
      {"", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/ana"}}, "/x/data/opencity"},
      {"", {{"HOME", "/home/ana"}}, "/home/ana/.local/share/opencity"},
      {"", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}}, "/home/ana/.local/share/opencity"},
      {"", {{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/ana"}}, "/home/ana/.local/share/opencity"},
      {"/tmp/run1", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/ana"}}, "/tmp/run1"},
      {"relative/dir", {{"HOME", "/home/ana"}}, "relative/dir"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::playerDataFolder(c.overrideDir, environmentOf(c.env)), std::filesystem::path(c.want))
        << "override \"" << c.overrideDir << "\"";
  }
  // With no HOME the user database still gives an absolute home folder.
  const std::filesystem::path noHome = engine::playerDataFolder("", environmentOf({}));
  // The home folder depends on the account running the test, so only the form of the path is
  // checked.
  EXPECT_TRUE(noHome.is_absolute()) << noHome;
  EXPECT_EQ(noHome.filename(), "opencity");
}
