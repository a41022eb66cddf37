#pragma once
// The settings store: the player's typed keys (int, float, text) in one SQLite
// database, settings.db in the player's data folder.
//
// Reads and writes work on an in-memory copy loaded when the store opens.
// save() writes every key changed or deleted since the last save in one
// transaction; a process killed at any moment leaves the file with the values
// of the last completed save (all of them) and never a broken file.
// Unsaved writes are lost when the store goes away without save().
//
// The store never throws and never stops the game: a file that is not a
// database, or a damaged one, is logged in one line, moved aside as
// settings.db.damaged-<UTC time> and replaced by a new one; a stored value that
// cannot be read is logged and reads as absent; a folder that cannot be used
// leaves a store that works in memory only (save() then returns false).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/setting_value.h"

struct sqlite3;

namespace engine {

struct Setting {
  std::string key;
  SettingValue value;
  SettingKind kind() const { return kindOf(value); }
  bool operator==(const Setting&) const = default;
};

class SettingsStore {
 public:
  static constexpr std::string_view kFileName = "settings.db";

  // Opens folder/settings.db, creating the folder and the file when absent.
  explicit SettingsStore(const std::filesystem::path& folder);
  ~SettingsStore();
  SettingsStore(SettingsStore&& other) noexcept;
  SettingsStore& operator=(SettingsStore&& other) noexcept;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool has(std::string_view key) const;
  std::optional<SettingKind> kind(std::string_view key) const;

  // A missing key reads as the kind's default (0, 0.0, empty). A key held with
  // another kind reads as the default too, and the mismatch is logged.
  std::int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getText(std::string_view key) const;
  // The value whatever its kind; nothing for a missing key.
  std::optional<SettingValue> get(std::string_view key) const;

  // A write replaces the key whatever kind it held before.
  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void setText(std::string_view key, std::string_view value);
  void set(std::string_view key, SettingValue value);
  // Returns whether the key existed.
  bool remove(std::string_view key);

  // Every key with its kind and value, sorted by key (byte order).
  std::vector<Setting> list() const;

  // Writes the changes since the last save in one transaction. Returns false
  // (and keeps the changes for the next save) when they could not be written.
  bool save();
  bool hasUnsavedChanges() const { return !dirty_.empty(); }

  // False when the store could not open a file and lives in memory only.
  bool persistent() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Values = std::map<std::string, SettingValue, std::less<>>;
  enum class OpenResult { Ok, Damaged, Unusable };
  OpenResult openFile(Values& loaded, std::string& problem);
  void openOrRecover();
  // Moves the damaged file aside and opens a new one; `problem` says why when it cannot.
  bool replaceDamagedFile(std::string damage, std::string& problem);
  std::optional<std::filesystem::path> moveDamagedAside();
  void close();
  int writeChanges();
  const SettingValue* find(std::string_view key, SettingKind wanted) const;

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  Values values_;
  std::set<std::string, std::less<>> dirty_;  // changed or deleted since the last save
};

}  // namespace engine
