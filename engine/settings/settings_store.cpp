/*
 * Keeps typed settings in a map and mirrors them to an SQLite table. Construction checks the
 * database and loads its rows; damage leads to one attempt with a new file, and other failures
 * leave db_ null with the map still usable. Reads and writes touch the map alone, and each real
 * change notes its key in dirty_. save looks those keys up in the map, writes the ones present,
 * deletes the ones gone, and clears dirty_ only after the commit.
 */
#include "engine/settings/settings_store.h"

#include <sqlite3.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

#include "engine/core/log.h"

namespace engine {

// The file is kept in WAL mode with synchronous=FULL: a save commits by
// appending to settings.db-wal and syncing it, so a process killed (or a
// machine losing power) at any point leaves the last committed save, which the
// next open replays. When WAL is not available SQLite stays in its rollback
// journal mode, which gives the same all-or-nothing commit.

namespace {

// How long SQLite retries when another connection holds a lock before it reports busy.
constexpr int kBusyTimeoutMs = 5000;

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT. Only damage makes openOrRecover replace the file; a lock or a
// full disk must not.
bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string inQuotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

// SQLite's reports may run over several lines; a log line is one line.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  int prepareResult() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Runs one statement and returns its result code; the first column of the
// first row goes to `firstValue` when given.
int run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  Statement s(db, sql);
  if (!s.ok()) return s.prepareResult();
  int rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW && firstValue) {
    // A NULL column becomes an empty string; openFile relies on this to recognise a database
    // without a settings table.
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    *firstValue = text ? reinterpret_cast<const char*>(text) : "";
  }
  while (rc == SQLITE_ROW) rc = sqlite3_step(s.get());
  // The rows are stepped to the end so that the statement completes, and SQLITE_DONE is turned
  // into SQLITE_OK so that callers test for a single success code.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads the stored value of one row as `kind`; empty when it does not hold one.
std::optional<SettingValue> readValue(sqlite3_stmt* row, int column, SettingKind kind) {
  const int type = sqlite3_column_type(row, column);
  switch (kind) {
    case SettingKind::Int: {
      if (type != SQLITE_INTEGER) return std::nullopt;
      const sqlite3_int64 v = sqlite3_column_int64(row, column);
      // SQLite integers have 64 bits. A stored 3000000000 is refused here instead of being cut
      // down to another number.
      if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
      return SettingValue{static_cast<std::int32_t>(v)};
    }
    case SettingKind::Float: {
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
      const double v = sqlite3_column_double(row, column);
      // The range is tested before the cast, because converting a double beyond the float range is
      // undefined. A stored 1e300 therefore reads as absent.
      if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return std::nullopt;
      return SettingValue{static_cast<float>(v)};
    }
    case SettingKind::Text: {
      if (type != SQLITE_TEXT) return std::nullopt;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
      // The byte count keeps texts with embedded zero characters whole. It is asked for after
      // sqlite3_column_text, which may convert the value first.
      return SettingValue{std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, column)))};
    }
  }
  return std::nullopt;
}

// Gives 15 characters, digits and one dash, with no colon, so it fits in a file name. Two calls
// within one second give the same stamp, which moveDamagedAside allows for.
std::string utcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
  return buffer;
}

// Appends to the file name itself; the path operator / would add a new component instead.
std::filesystem::path withSuffix(const std::filesystem::path& p, std::string_view suffix) {
  return std::filesystem::path(p.string() + std::string(suffix));
}

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& folder) : file_(folder / kFileName) { openOrRecover(); }

SettingsStore::~SettingsStore() { close(); }

// The handle is exchanged for null so that the destructor of the moved-from store does not close
// the connection this one now owns.
SettingsStore::SettingsStore(SettingsStore&& other) noexcept
    : file_(std::move(other.file_)),
      db_(std::exchange(other.db_, nullptr)),
      values_(std::move(other.values_)),
      dirty_(std::move(other.dirty_)) {}

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
  // Without this test a self-assignment would close the very connection it is about to keep.
  if (this != &other) {
    close();
    file_ = std::move(other.file_);
    db_ = std::exchange(other.db_, nullptr);
    values_ = std::move(other.values_);
    dirty_ = std::move(other.dirty_);
  }
  return *this;
}

void SettingsStore::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

SettingsStore::OpenResult SettingsStore::openFile(Values& loaded, std::string& problem) {
  loaded.clear();
  std::error_code ec;
  // An empty folder gives a bare file name with no parent, and create_directories would report an
  // error for an empty path.
  if (!file_.parent_path().empty()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) {
    problem = "cannot create the folder " + file_.parent_path().string() + ": " + ec.message();
    return OpenResult::Unusable;
  }
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    problem = "cannot open " + file_.string() + ": " + sqlite3_errstr(rc);
    // SQLite usually hands out a handle even when opening fails, and it has to be closed all the
    // same.
    close();
    return OpenResult::Unusable;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Copies the message while the connection is still open, since sqlite3_errmsg reads it from the
  // handle, and sorts the code into damage or a file that cannot be used now.
  auto failed = [&](int code) {
    problem = sqlite3_errmsg(db_);
    return isDamage(code) ? OpenResult::Damaged : OpenResult::Unusable;
  };

  // Read-only checks first, so that a file found damaged is kept exactly as it was.
  std::string check;
  if ((rc = run(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return failed(rc);
  if (check != "ok") {
    problem = "integrity check: " + oneLine(check);
    return OpenResult::Damaged;
  }
  std::string columns;
  if ((rc = run(db_, "SELECT group_concat(name, ',') FROM pragma_table_info('settings')", &columns)) != SQLITE_OK)
    return failed(rc);
  // With no settings table the query yields NULL, read as an empty text: the database is new and
  // the table is created below. Otherwise names and order must match exactly.
  if (!columns.empty() && columns != "key,kind,value") {
    problem = "its settings table has the columns " + columns;
    return OpenResult::Damaged;
  }
  if ((rc = run(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return failed(rc);
  // This setting belongs to the connection and not to the file, so every open has to make it
  // again.
  if ((rc = run(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failed(rc);
  rc = run(db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)");
  if (rc != SQLITE_OK) return failed(rc);

  Statement rows(db_, "SELECT key, kind, value FROM settings");
  if (!rows.ok()) return failed(rows.prepareResult());
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) {
      log("settings: skipped a row whose key is not a text");
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0)),
                    static_cast<size_t>(sqlite3_column_bytes(rows.get(), 0)));
    const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
    const std::optional<SettingKind> kind = parseKind(kindText ? kindText : "");
    std::optional<SettingValue> value = kind ? readValue(rows.get(), 2, *kind) : std::nullopt;
    // The row stays in the file, as its key is not marked dirty. A later set of the same key
    // overwrites it, while remove finds nothing in the map and returns false.
    if (!value) {
      log("settings: key " + inQuotes(key) + " holds no readable value of kind " +
          inQuotes(kindText ? kindText : "") + "; it reads as absent");
      continue;
    }
    loaded.emplace(std::move(key), std::move(*value));
  }
  // The loop also ends on an error, with loaded perhaps half filled; openOrRecover clears the map
  // in that case.
  if (rc != SQLITE_DONE) return failed(rc);
  return OpenResult::Ok;
}

void SettingsStore::openOrRecover() {
  std::string problem;
  OpenResult result = openFile(values_, problem);
  if (result == OpenResult::Damaged) {
    values_.clear();
    // The first parameter is a copy, so problem can receive a new reason while the old one is
    // still being quoted. Recovery is tried once: if the new file fails too, the store runs in
    // memory.
    result = replaceDamagedFile(problem, problem) ? OpenResult::Ok : OpenResult::Unusable;
  }
  if (result != OpenResult::Ok) {
    close();
    values_.clear();
    log("settings: " + problem + "; settings stay in memory only");
  }
}

bool SettingsStore::replaceDamagedFile(std::string damage, std::string& problem) {
  // The connection must be gone before the files are renamed, so that SQLite no longer works on
  // them under their old names.
  close();
  const std::optional<std::filesystem::path> aside = moveDamagedAside();
  if (!aside) {
    problem = file_.string() + " is damaged (" + damage + ") and could not be moved aside";
    return false;
  }
  log("settings: " + file_.string() + " is damaged (" + damage + "); kept it as " + aside->string() +
      " and started a new one");
  // Whatever openFile loads here is dropped; values_ stays empty, as openOrRecover left it.
  Values fresh;
  if (openFile(fresh, problem) == OpenResult::Ok) return true;
  close();
  return false;
}

std::optional<std::filesystem::path> SettingsStore::moveDamagedAside() {
  namespace fs = std::filesystem;
  const std::string base = file_.string() + ".damaged-" + utcStamp();
  fs::path aside = base;
  std::error_code ec;
  // A second damaged file within the same second gets the ending "-2", the next "-3", so an
  // earlier copy is not overwritten.
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(file_, aside, ec);
  if (ec) return std::nullopt;
  // The journal belongs to the damaged file; the shared-memory index is rebuilt.
  for (std::string_view journal : {"-wal", "-journal"}) {
    // SQLite pairs a journal with its database by name, so it takes the new name plus the same
    // suffix. Left behind, it would lie beside the new database. A failure here does not stop the
    // recovery.
    if (fs::exists(withSuffix(file_, journal), ec)) fs::rename(withSuffix(file_, journal), withSuffix(aside, journal), ec);
  }
  fs::remove(withSuffix(file_, "-shm"), ec);
  return aside;
}

// The pointer leads into values_ and holds until that key is removed or the map is cleared, so the
// getters copy from it at once. A missing key is silent; a wrong kind is logged on each read.
const SettingValue* SettingsStore::find(std::string_view key, SettingKind wanted) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (kindOf(it->second) != wanted) {
    log("settings: key " + inQuotes(key) + " is stored as " + std::string(kindName(kindOf(it->second))) + ", read as " +
        std::string(kindName(wanted)) + " gives the default");
    return nullptr;
  }
  return &it->second;
}

bool SettingsStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<SettingKind> SettingsStore::kind(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::nullopt : std::optional<SettingKind>(kindOf(it->second));
}


std::int32_t SettingsStore::getInt(std::string_view key) const {
  const SettingValue* v = find(key, SettingKind::Int);
  return v ? std::get<std::int32_t>(*v) : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
  const SettingValue* v = find(key, SettingKind::Float);
  return v ? std::get<float>(*v) : 0.0f;
}

std::string SettingsStore::getText(std::string_view key) const {
  const SettingValue* v = find(key, SettingKind::Text);
  return v ? std::get<std::string>(*v) : std::string();
}

std::optional<SettingValue> SettingsStore::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// An equal value leaves the key unmarked, so rewriting the same settings causes no disk work. The
// comparison includes the kind: int 1 replaced by float 1.0 is a change.
void SettingsStore::set(std::string_view key, SettingValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (it->second == value) {
    return;
  } else {
    it->second = std::move(value);
  }
  dirty_.emplace(key);
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) { set(key, SettingValue{value}); }
void SettingsStore::setFloat(std::string_view key, float value) { set(key, SettingValue{value}); }
void SettingsStore::setText(std::string_view key, std::string_view value) { set(key, SettingValue{std::string(value)}); }

bool SettingsStore::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  // A dirty key with no entry in values_ is how writeChanges recognises a deletion.
  dirty_.emplace(key);
  return true;
}

std::vector<Setting> SettingsStore::list() const {
  std::vector<Setting> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

// Returns SQLITE_OK only after the commit. IMMEDIATE takes the write lock at the start, so a
// competing writer makes the call fail before any row is touched.
int SettingsStore::writeChanges() {
  int rc = run(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  Statement upsert(db_,
                   "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  Statement erase(db_, "DELETE FROM settings WHERE key = ?1");
  rc = !upsert.ok() ? upsert.prepareResult() : !erase.ok() ? erase.prepareResult() : SQLITE_OK;
  for (auto key = dirty_.begin(); rc == SQLITE_OK && key != dirty_.end(); ++key) {
    auto it = values_.find(*key);
    // The map decides, not the history: a key set and then removed before the save leads to one
    // DELETE, which does no harm if the row never existed.
    sqlite3_stmt* s = it == values_.end() ? erase.get() : upsert.get();
    // A statement that has been stepped must be reset before it accepts new bindings.
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key->data(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
    if (it != values_.end()) {
      const std::string_view kind = kindName(kindOf(it->second));
      // SQLITE_STATIC makes no copy, which works because kindName returns string literals.
      sqlite3_bind_text(s, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
      // Just one of these three matches. The bind call fixes the storage type that readValue later
      // checks, as the value column declares no type of its own.
      if (const auto* i = std::get_if<std::int32_t>(&it->second)) sqlite3_bind_int(s, 3, *i);
      if (const auto* f = std::get_if<float>(&it->second)) sqlite3_bind_double(s, 3, *f);
      if (const auto* t = std::get_if<std::string>(&it->second))
        sqlite3_bind_text(s, 3, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    }
    rc = sqlite3_step(s);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  if (rc == SQLITE_OK) rc = run(db_, "COMMIT");
  // Some errors make SQLite roll back by itself. Autocommit is then on again, and a further
  // ROLLBACK would only fail.
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
  return rc;
}

bool SettingsStore::save() {
  // With nothing to write this succeeds even for a store that has no file.
  if (dirty_.empty()) return true;
  if (!db_) {
    log("settings: not saved, the store has no file and lives in memory only");
    return false;
  }
  if (writeChanges() != SQLITE_OK) {
    log("settings: save failed (" + std::string(sqlite3_errmsg(db_)) + "); the changes stay for the next save");
    return false;
  }
  // Reached only after a commit, so a failed save keeps its keys for another try.
  dirty_.clear();
  return true;
}

}  // namespace engine
