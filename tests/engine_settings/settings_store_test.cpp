/*
 * Exercises the settings store against real SQLite files in temporary folders. Values are set and
 * read in memory, and save() carries the changes to settings.db; a second store opened on the same
 * folder then shows what reached the disk. Trouble is planted by writing bytes or running SQL on
 * the file directly, and judged by the store's answers, the files in the folder and the captured
 * log. A LogCapture has to exist before the store it watches, because opening a file can already
 * log.
 */
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "engine/core/log.h"
#include "tests/engine_settings/temp_folder.h"

using engine::Setting;
using engine::SettingKind;
using engine::SettingsStore;
using engine::SettingValue;
using testutil::TempFolder;
namespace fs = std::filesystem;

namespace {

// Counts lines, not occurrences: the comparison adds 1 for a line holding the text, however often
// it appears there.
size_t linesWith(const engine::LogCapture& log, const std::string& text) {
  size_t n = 0;
  for (const std::string& line : log.lines()) n += line.find(text) != std::string::npos;
  return n;
}

// A write-ahead log kept beside a damaged database has a name ending in -wal and is left out, so
// the result counts databases. The order is that of the directory iterator, which is unspecified.
std::vector<fs::path> damagedFilesIn(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("settings.db.damaged-") &&
        !entry.path().string().ends_with("-wal")) {
      out.push_back(entry.path());
    }
  }
  return out;
}

// Runs SQL straight on a database file, the way another program could.
void runSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this function alone, which is why it returns void; the calling
  // test carries on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by SQLite and has to go back through sqlite3_free, which accepts null
  // when there was no error.
  sqlite3_free(error);
  sqlite3_close(db);
}

}  // namespace

TEST(SettingsStore, TypedReadsGiveTheValueOrTheKindsDefaultBeforeAndAfterReopen) {
  struct Case {
    const char* key;
    std::optional<SettingValue> stored;
    int32_t asInt;
    float asFloat;
    std::string asText;
  };
  // A stored empty text and a missing key both read as "", so has() and get() are what tell
  // AceitoTermos from missing. The NomePlayer text holds UTF-8 bytes, a tab and a newline, which
  // must come back byte for byte.
  const Case cases[] = {
      {"missing", std::nullopt, 0, 0.0f, ""},
      {"Dinheiro", SettingValue{50000}, 50000, 0.0f, ""},
      {"lowest", SettingValue{INT32_MIN}, INT32_MIN, 0.0f, ""},
      {"volume", SettingValue{0.1f}, 0, 0.1f, ""},
      {"negativeFloat", SettingValue{-1e-7f}, 0, -1e-7f, ""},
      {"TelaNota", SettingValue{std::string("s")}, 0, 0.0f, "s"},
      {"AceitoTermos", SettingValue{std::string()}, 0, 0.0f, ""},
      {"NomePlayer", SettingValue{std::string("Jo\xC3\xA3o\tda\nSilva")}, 0, 0.0f, "Jo\xC3\xA3o\tda\nSilva"},
  };
  // The same checks run on the store that was written to and on one loaded from the file, so a
  // value that changes on its way through the database shows up in the second pass.
  auto check = [&](const SettingsStore& store, const char* phase) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(phase) + " " + c.key);
      // A new capture for each key keeps the counts below to the reads of that key.
      engine::LogCapture log;
      EXPECT_EQ(store.has(c.key), c.stored.has_value());
      EXPECT_EQ(store.get(c.key), c.stored);
      EXPECT_EQ(store.getInt(c.key), c.asInt);
      EXPECT_EQ(store.getFloat(c.key), c.asFloat);
      EXPECT_EQ(store.getText(c.key), c.asText);
      // Each read of another kind than the stored one logs one line naming the key.
      EXPECT_EQ(linesWith(log, std::string("\"") + c.key + "\""), c.stored ? 2u : 0u);
      // The total is compared as well, so an extra line that does not name the key is caught. For
      // volume, getInt and getText log and getFloat does not, which makes 2.
      EXPECT_EQ(log.lines().size(), c.stored ? 2u : 0u);
    }
  };
  TempFolder dir;
  {
    SettingsStore store(dir.path());
    ASSERT_TRUE(store.persistent());
    for (const Case& c : cases) {
      if (c.stored) store.set(c.key, *c.stored);
    }
    check(store, "in memory");
    ASSERT_TRUE(store.save());
  }
  SettingsStore reopened(dir.path());
  check(reopened, "reopened");
  EXPECT_EQ(reopened.file(), dir.path() / "settings.db");
}

TEST(SettingsStore, WritesRemovalsAndKindChangesReachTheFileOnlyOnSave) {
  TempFolder dir;
  SettingsStore store(dir.path());
  store.setInt("conq2", 1);
  store.setInt("conq10", 0);
  store.setText("casaPopular", "");
  store.setFloat("Casa", 2.5f);
  store.setText("Casa", "Casa");  // another kind replaces the value
  store.setInt("gone", 3);
  EXPECT_TRUE(store.remove("gone"));
  EXPECT_FALSE(store.remove("gone"));
  EXPECT_FALSE(store.remove("never"));
  EXPECT_EQ(store.kind("Casa"), SettingKind::Text);
  EXPECT_EQ(store.kind("gone"), std::nullopt);

  // Byte order puts "Casa" before "casaPopular", as C is 0x43 and c is 0x63, and "conq10" before
  // "conq2", as 1 sorts before 2.
  const std::vector<Setting> expected = {{"Casa", std::string("Casa")},
                                         {"casaPopular", std::string()},
                                         {"conq10", 0},
                                         {"conq2", 1}};
  EXPECT_EQ(store.list(), expected);  // sorted by key, byte order
  EXPECT_TRUE(store.hasUnsavedChanges());
  // The temporary store loads from the file by itself, so it sees what was saved and not what the
  // first store holds in memory.
  EXPECT_TRUE(SettingsStore(dir.path()).list().empty()) << "nothing is written before save()";

  ASSERT_TRUE(store.save());
  EXPECT_FALSE(store.hasUnsavedChanges());
  EXPECT_EQ(SettingsStore(dir.path()).list(), expected);

  EXPECT_TRUE(store.remove("conq2"));
  store.setInt("conq10", 0);  // the same value again is no change
  EXPECT_EQ(SettingsStore(dir.path()).list(), expected) << "an unsaved removal keeps the stored key";
  ASSERT_TRUE(store.save());
  // Leaving out the last expected entry drops conq2, the key whose removal has now been saved.
  EXPECT_EQ(SettingsStore(dir.path()).list(), std::vector<Setting>(expected.begin(), expected.end() - 1));
  EXPECT_TRUE(store.save()) << "a save with nothing to write succeeds";
}

TEST(SettingsStore, SaveWritesOnlyItsOwnChangesSoTwoStoresOnOneFileKeepBoth) {
  TempFolder dir;
  // Both stores open while the file is still empty, so neither has the other's keys in memory. If
  // save() rewrote the whole table from memory, the tool's save would erase Dinheiro and the
  // game's second save would erase NomePlayer.
  SettingsStore game(dir.path());
  SettingsStore tool(dir.path());
  game.setInt("Dinheiro", 1200);
  ASSERT_TRUE(game.save());
  tool.setText("NomePlayer", "Ana");
  ASSERT_TRUE(tool.save());
  game.setInt("XP", 5);
  ASSERT_TRUE(game.save());
  SettingsStore reopened(dir.path());
  EXPECT_EQ(reopened.getInt("Dinheiro"), 1200);
  EXPECT_EQ(reopened.getText("NomePlayer"), "Ana");
  EXPECT_EQ(reopened.getInt("XP"), 5);
}

TEST(SettingsStore, DamagedFileIsLoggedKeptAsideAndReplacedByAWorkingOne) {
  // A real database with enough rows to span many pages.
  auto filledDatabase = [](const fs::path& folder) {
    SettingsStore store(folder);
    // 400 values of 200 characters make 80,000 bytes of text. The letter runs from a to z and
    // starts again at i = 26.
    for (int i = 0; i < 400; ++i) store.setText("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    ASSERT_TRUE(store.save());
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> damage;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& folder) {
         std::string junk;
         // The formula gives 0, 138, 25 and so on, the same junk in each run, and the file does
         // not begin with the text that marks an SQLite database.
         for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 251);
         testutil::writeFile(folder / "settings.db", junk);
       }},
      {"truncated database",
       [&](const fs::path& folder) {
         filledDatabase(folder);
         fs::resize_file(folder / "settings.db", fs::file_size(folder / "settings.db") / 2);
       }},
      {"header only",
       [&](const fs::path& folder) {
         filledDatabase(folder);
         // 100 bytes is the length of the SQLite file header, so the file still announces itself
         // as a database but has no content behind it.
         fs::resize_file(folder / "settings.db", 100);
       }},
      {"pages overwritten",
       [&](const fs::path& folder) {
         filledDatabase(folder);
         std::string bytes = testutil::readFile(folder / "settings.db");
         // Starting at 4096 leaves the header readable, so this damage lies deeper in the file.
         // One byte in 97 is overwritten from there to the end.
         for (size_t i = 4096; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(0xA5);
         testutil::writeFile(folder / "settings.db", bytes);
       }},
      {"another program's table of that name",
       [](const fs::path& folder) { runSql(folder / "settings.db", "CREATE TABLE settings(a, b); INSERT INTO settings VALUES(1, 2);"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    c.damage(dir.path());
    // Read before the store opens, because opening moves this file aside and puts a new one under
    // the same name.
    const std::string damagedBytes = testutil::readFile(dir.path() / "settings.db");
    std::string line;
    {
      engine::LogCapture log;
      SettingsStore store(dir.path());
      // One line is the limit however much of the file is broken; its text is kept in line for the
      // check of the new path further down.
      ASSERT_EQ(log.lines().size(), 1u) << (log.lines().empty() ? "" : log.lines().back());
      line = log.lines()[0];
      EXPECT_NE(line.find("damaged"), std::string::npos) << line;
      EXPECT_TRUE(store.persistent());
      EXPECT_TRUE(store.list().empty());
      EXPECT_EQ(store.getInt("Dinheiro"), 0);
      store.setInt("Dinheiro", 50000);
      EXPECT_TRUE(store.save());
    }
    const std::vector<fs::path> aside = damagedFilesIn(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
    // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the failure message.
    EXPECT_TRUE(testutil::readFile(aside[0]) == damagedBytes) << "the damaged file is kept as it was";
    engine::LogCapture log;
    // A second open proves that the replacement is on disk and holds the value saved after the
    // damage was found.
    EXPECT_EQ(SettingsStore(dir.path()).getInt("Dinheiro"), 50000);
    EXPECT_TRUE(log.lines().empty()) << "the new file opens cleanly";
  }
}

TEST(SettingsStore, EveryDamagedFileIsKeptEvenWhenTwoComeInOneSecond) {
  TempFolder dir;
  const std::string first(3000, '\x11'), second(3000, '\x22');
  testutil::writeFile(dir.path() / "settings.db", first);
  // Opening moves the first bad file aside. The temporary store is gone at the end of the
  // statement, so the next write does not touch a file in use. The second move usually falls in
  // the same second, and its name must not replace the first file.
  SettingsStore(dir.path()).save();
  testutil::writeFile(dir.path() / "settings.db", second);
  SettingsStore(dir.path()).save();
  std::vector<std::string> kept;
  for (const fs::path& p : damagedFilesIn(dir.path())) kept.push_back(testutil::readFile(p));
  // The files were found in no fixed order; sorted, the 0x11 bytes come before the 0x22 bytes.
  std::sort(kept.begin(), kept.end());
  EXPECT_TRUE(kept == (std::vector<std::string>{first, second})) << kept.size() << " files kept";
}

// Bytes flipped anywhere in a real file: the store either reads what it can or
// keeps the file aside, and works afterwards either way (sanitizers watch the reads).
TEST(SettingsStore, FilesCorruptedAtRandomPlacesNeverStopTheStore) {
  TempFolder source;
  {
    SettingsStore store(source.path());
    // i from 0 to 60 gives 21 ints, 20 floats and 20 texts, 61 keys in all, with texts from 2 to
    // 59 characters long.
    for (int i = 0; i < 61; ++i) {
      if (i % 3 == 0) store.setInt("int" + std::to_string(i), i * 1000);
      if (i % 3 == 1) store.setFloat("float" + std::to_string(i), i * 0.5f);
      if (i % 3 == 2) store.setText("text" + std::to_string(i), std::string(i, 'x'));
    }
    ASSERT_TRUE(store.save());
  }
  const std::string original = testutil::readFile(source.path() / "settings.db");
  // The fixed seed yields the same number sequence in each run, so a failing round can be
  // repeated.
  std::mt19937 rng(61);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string bytes = original;
    for (int flips = 1 + static_cast<int>(rng() % 8); flips > 0; --flips) {
      // The mask lies between 1 and 255, never 0, so a flip does change its byte. Up to 8 flips
      // are made, and two may land on the same place.
      bytes[rng() % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
    }
    TempFolder dir;
    testutil::writeFile(dir.path() / "settings.db", bytes);
    engine::LogCapture log;
    SettingsStore store(dir.path());
    EXPECT_TRUE(store.persistent());
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // Either the file was readable enough to stay in place, which leaves none, or it was moved
    // aside once.
    EXPECT_LE(damagedFilesIn(dir.path()).size(), 1u);
    // Damage may lose rows but must not add to the 61 that were saved.
    EXPECT_LE(store.list().size(), 61u);
    store.setInt("after", round);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(SettingsStore(dir.path()).getInt("after"), round);
  }
}

TEST(SettingsStore, UnreadableRowsReadAsAbsentWithOneLineEachAndTheRestLoads) {
  TempFolder dir;
  {
    SettingsStore store(dir.path());
    store.setInt("good", 7);
    ASSERT_TRUE(store.save());
  }
  // The rows are key, kind and value. 1099511627776 is 2^40, too big for an int32, and 1e300 fits
  // a double but not a float. Eight of the nine rows are bad; wholeFloat is the good one.
  runSql(dir.path() / "settings.db",
         "INSERT INTO settings VALUES"
         "('textInIntKey', 'int', 'abc'), ('tooBigForInt', 'int', 1099511627776), ('realInIntKey', 'int', 1.5),"
         "('textInFloatKey', 'float', 'x'), ('hugeFloat', 'float', 1e300), ('intInTextKey', 'text', 5),"
         "('nullValue', 'int', NULL), ('unknownKind', 'bool', 1), ('wholeFloat', 'float', 3);");
  const char* bad[] = {"textInIntKey",   "tooBigForInt", "realInIntKey", "textInFloatKey",
                       "hugeFloat",      "intInTextKey", "nullValue",    "unknownKind"};
  {
    engine::LogCapture log;
    SettingsStore store(dir.path());
    // Eight lines for eight bad rows, so the good rows must load without a word.
    EXPECT_EQ(log.lines().size(), std::size(bad));
    for (const char* key : bad) {
      EXPECT_FALSE(store.has(key)) << key;
      EXPECT_EQ(linesWith(log, std::string("\"") + key + "\""), 1u) << key;
    }
    EXPECT_EQ(store.getInt("good"), 7);
    EXPECT_EQ(store.getFloat("wholeFloat"), 3.0f) << "a whole number is a readable float";
    EXPECT_TRUE(damagedFilesIn(dir.path()).empty()) << "a bad row does not make the file damaged";
    store.setInt("textInIntKey", 3);  // writing the key again repairs the row
    ASSERT_TRUE(store.save());
  }
  engine::LogCapture log;
  SettingsStore reopened(dir.path());
  EXPECT_EQ(reopened.getInt("textInIntKey"), 3);
  // Seven remain: the save wrote the one changed key and left the other bad rows in the file,
  // where they are reported again.
  EXPECT_EQ(log.lines().size(), std::size(bad) - 1);
}

TEST(SettingsStore, UnusableFolderLeavesAStoreInMemoryThatCannotSave) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& root)> folder;
  };
  const Case cases[] = {
      {"folder path is a file",
       [](const fs::path& root) {
         testutil::writeFile(root / "blocker", "x");
         // The parent of this path is a plain file, so the folder cannot be created.
         return root / "blocker" / "opencity";
       }},
      {"settings.db is a folder",
       [](const fs::path& root) {
         fs::create_directories(root / "data" / "settings.db");
         return root / "data";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path folder = c.folder(dir.path());
    engine::LogCapture log;
    SettingsStore store(folder);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(linesWith(log, "in memory only"), 1u);
    store.setInt("XP", 10);
    EXPECT_EQ(store.getInt("XP"), 10);
    EXPECT_FALSE(store.save());
    // A failed save keeps the changes marked as unsaved, so they are not taken for written.
    EXPECT_TRUE(store.hasUnsavedChanges());
    // Two lines in all, the notice counted above and one more, so plain sets and reads in memory
    // stay quiet.
    EXPECT_EQ(log.lines().size(), 2u);
  }
}

TEST(SettingsStore, MovedStoreKeepsItsValuesAndFile) {
  TempFolder dir;
  SettingsStore first(dir.path());
  first.setInt("Level", 3);
  // Level has not been saved yet at this point, so the move has to carry the pending change as
  // well as the value; the save through second then writes it.
  SettingsStore second(std::move(first));
  EXPECT_TRUE(second.persistent());
  EXPECT_EQ(second.getInt("Level"), 3);
  ASSERT_TRUE(second.save());
  EXPECT_EQ(SettingsStore(dir.path()).getInt("Level"), 3);
}
