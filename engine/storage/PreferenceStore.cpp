// The preference store on SQLite. One process-wide store behind one lock; values live in
// a map and the changes since the last save are tracked key by key, so that Save() writes
// only those, inside a single transaction.
#include "engine/storage/PreferenceStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <variant>

#include "engine/log/Checks.h"
#include "engine/log/Debug.h"

namespace {

namespace fs = std::filesystem;

// Marks a file as ours ("SCND"), so that a foreign SQLite file is never taken over.
constexpr int32_t kApplicationId = 0x53434E44;
// How long to wait for another process that holds the file's write lock, milliseconds.
constexpr int kBusyTimeoutMs = 5000;

using Value = std::variant<std::string, int32_t, float>;

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Why a file could not be used. Only `Bad` files, which SQLite itself finds are not a
// database or are malformed (or ours with its table gone), are moved aside. An `Io`
// failure (cannot be opened: no permission, too few file descriptors, a busy lock, a
// disk error) says nothing about the file, and a file of another program is not ours
// to move: both are left where they are, untouched.
enum class OpenFailure { None, Bad, Io };

// Finalizes on every way out of a scope. A failed prepare leaves stmt null, which sqlite3_finalize
// accepts.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// The state behind all PreferenceStore calls: values_ answers the reads, while dirty_ and
// clearAll_ record what the file does not have yet. The methods do not lock; the caller must hold
// `mutex` for the whole call, including the use of a pointer returned by Find.
class Store {
 public:
  // Closing does not save: changes made since the last successful Save() are lost at exit.
  ~Store() { CloseDatabase(); }

  std::mutex mutex;

  // Opens the default file on first use. opened_ is also set when opening fails, so a failure is
  // reported once and not retried at every access.
  void EnsureOpen() {
    if (!opened_) OpenFile(PreferenceStore::DefaultPath());
  }

  bool OpenFile(const std::string& path) {
    // Drops the current store together with its unsaved changes, so call Save() first if they
    // matter.
    Reset();
    // Set before anything can fail: after a failure the store works in memory, and EnsureOpen must
    // not try to open the default file over it.
    opened_ = true;
    if (path.empty()) {
      FallBackToMemory("no file for the preference store (set SCINDRA_PREFS_FILE or HOME)");
      return false;
    }
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent, and there is no folder to create for it.
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
      FallBackToMemory("cannot create the folder " + Quote(parent.string()) + ": " + ec.message());
      return false;
    }
    std::string reason;
    OpenFailure failure = TryOpen(path, reason);
    // At most one retry. Once the bad file is moved, its path is free and TryOpen creates a new
    // database there; if that fails as well, whatever the reason, the store falls back to memory.
    if (failure == OpenFailure::Bad) {
      std::string aside;
      if (!MoveAside(path, aside)) {
        FallBackToMemory(Quote(path) + " " + reason + ", and it could not be moved aside; left it untouched");
        return false;
      }
      Debug::LogError("PreferenceStore: " + Quote(path) + " " + reason + "; kept it as " + Quote(aside) +
                      " and started an empty store");
      failure = TryOpen(path, reason);
    }
    if (failure != OpenFailure::None) {
      FallBackToMemory(Quote(path) + " " + reason);
      return false;
    }
    // Set only on success, so an empty path also tells that no file is in use.
    path_ = path;
    return true;
  }

  void OpenMemory() {
    Reset();
    opened_ = true;
    // Separates chosen memory mode, where Save() succeeds, from the fallback, where Save() reports
    // that changes were not written.
    memoryByRequest_ = true;
  }

  void Reset() {
    CloseDatabase();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
    // Back to the unopened state: the next access through EnsureOpen opens the default file, not
    // the one just closed.
    opened_ = false;
    memoryByRequest_ = false;
    memoryReason_.clear();
    path_.clear();
  }

  const std::string& path() const { return path_; }

  void Set(std::string_view key, Value value) {
    EnsureOpen();
    std::string k(key);
    values_.insert_or_assign(k, std::move(value));
    // The key is marked even if the value is the same as before. Several changes to one key leave
    // a single mark, and Save() writes only the last value.
    dirty_.insert(std::move(k));
  }

  // Null for an absent key. The pointer refers into values_, so it must not be used after the
  // entry is changed or erased, or after the lock is released.
  const Value* Find(std::string_view key) {
    EnsureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }

  void Delete(std::string_view key) {
    EnsureOpen();
    auto it = values_.find(key);
    // An absent key leaves nothing to write, so it is not marked as changed.
    if (it == values_.end()) return;
    // The mark must come before the erase, which destroys the string that it->first refers to.
    dirty_.insert(it->first);
    values_.erase(it);
  }

  // Erasing the store is written at once, not at the next Save(): the debug screen and
  // the settings asset erase it and expect the next launch to start afresh, with no save
  // in between.
  void DeleteAll() {
    EnsureOpen();
    values_.clear();
    // Earlier pending changes are void once everything is erased. clearAll_ is raised before the
    // write and lowered only after it succeeds, so a failed erase stays pending for Save().
    dirty_.clear();
    clearAll_ = true;
    if (db_ == nullptr) {
      if (memoryByRequest_)
        clearAll_ = false;
      else
        Debug::LogError("PreferenceStore.DeleteAll: the store is in memory only (" + memoryReason_ +
                        "); the file is not erased");
      return;
    }
    // sqlite3_exec stops at the first failing statement, which can leave the transaction open,
    // hence the rollback. The error text is fetched first because the ROLLBACK replaces it.
    if (!Exec("BEGIN IMMEDIATE; DELETE FROM prefs; COMMIT;")) {
      const std::string error = LastError();
      Exec("ROLLBACK");
      Debug::LogError("PreferenceStore.DeleteAll: erasing " + Quote(path_) +
                      " failed, it is retried at the next save: " + error);
      return;
    }
    clearAll_ = false;
  }

  bool Save() {
    EnsureOpen();
    // With no pending change this is a success even in fallback memory mode, and the file is not
    // touched.
    if (!clearAll_ && dirty_.empty()) return true;
    if (db_ == nullptr) {
      // Nothing is written in chosen memory mode; only the change marks are dropped, and the
      // values stay readable.
      if (memoryByRequest_) {
        dirty_.clear();
        clearAll_ = false;
        return true;
      }
      Debug::LogError("PreferenceStore.Save: nothing was written, the store is in memory only (" +
                      memoryReason_ + ")");
      return false;
    }
    std::string error;
    if (!WriteChanges(error)) {
      // Ends whatever part of the transaction WriteChanges left open. dirty_ and clearAll_ are
      // still intact, so the next Save() repeats the whole set of changes.
      Exec("ROLLBACK");
      Debug::LogError("PreferenceStore.Save: writing " + Quote(path_) +
                      " failed, changes kept for the next save: " + error);
      return false;
    }
    dirty_.clear();
    clearAll_ = false;
    return true;
  }

 private:
  // Null means memory only, whether chosen or fallen back to.
  sqlite3* db_ = nullptr;
  // Both statements are prepared once by TryOpen, reused for each key, and live exactly as long as
  // db_.
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  // The full current contents. std::less<> lets a string_view be looked up without building a
  // string.
  std::map<std::string, Value, std::less<>> values_;
  // Keys changed since the last save. A key that is here but not in values_ was deleted.
  std::set<std::string, std::less<>> dirty_;
  // The rows in the file must be erased before the dirty_ keys are written.
  bool clearAll_ = false;
  bool opened_ = false;
  bool memoryByRequest_ = false;
  // Why the fallback happened; Save() and DeleteAll() repeat it in their errors.
  std::string memoryReason_;
  std::string path_;

  // values_ is empty here, because Reset cleared it and TryOpen fills it only on success, so a
  // fallback starts with no preferences.
  void FallBackToMemory(const std::string& reason) {
    CloseDatabase();
    memoryReason_ = reason;
    Debug::LogError("PreferenceStore: " + reason +
                    "; preferences are kept in memory only and will not be saved");
  }

  void CloseDatabase() {
    // The pointers are nulled after release, so this may be called again on an already closed
    // store.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    // The v2 form accepts a close while a statement is still alive, as when TryOpen fails inside a
    // block with a Statement; the connection is then freed when that statement is finalized.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // sqlite3_open_v2 leaves the handle null only when it cannot allocate it.
  std::string LastError() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

  static OpenFailure Classify(int code, bool /*fileExists*/) {
    // The low byte is the primary code, and extended codes add detail above it:
    // SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_FORMAT:
        return OpenFailure::Bad;
      default:
        return OpenFailure::Io;
    }
  }

  OpenFailure Fail(int code, bool fileExists, const std::string& what, std::string& reason) {
    // The message belongs to the connection, so it is copied before the close.
    reason = what + " (" + LastError() + ")";
    CloseDatabase();
    return Classify(code, fileExists);
  }

  // Reads one integer of a single-row query; false on error, with the SQLite code.
  bool QueryInt(const char* sql, int64_t& out, int& code) {
    Statement s;
    code = sqlite3_prepare_v2(db_, sql, -1, &s.stmt, nullptr);
    if (code != SQLITE_OK) return false;
    code = sqlite3_step(s.stmt);
    // A query without a row also counts as failure; code is then SQLITE_DONE, which Classify turns
    // into Io.
    if (code != SQLITE_ROW) return false;
    out = sqlite3_column_int64(s.stmt, 0);
    code = SQLITE_OK;
    return true;
  }

  OpenFailure TryOpen(const std::string& path, std::string& reason) {
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (exists && !fs::is_regular_file(path, ec)) {
      // Reported as Io, not Bad, so that a directory or device at this path is not renamed.
      reason = "is not a regular file";
      return OpenFailure::Io;
    }
    if (exists && ::access(path.c_str(), R_OK) != 0) {
      reason = "cannot be read (" + std::error_code(errno, std::generic_category()).message() + ")";
      return OpenFailure::Io;
    }
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A failed open usually still returns a handle, which holds the message and has to be closed;
    // Fail does both.
    if (rc != SQLITE_OK) return Fail(rc, exists, "cannot be opened", reason);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Only reads until the file is known to be ours: a foreign or damaged file is kept
    // aside byte for byte. The first read of the header fails on a non-database.
    int64_t appId = 0, objects = 0;
    if (!QueryInt("PRAGMA application_id", appId, rc) ||
        !QueryInt("SELECT count(*) FROM sqlite_schema", objects, rc))
      return Fail(rc, exists, "is not a readable preference database", reason);
    // Two kinds of file pass: one with our mark, and a blank one with mark 0 and no schema
    // objects, which is also how a file just created by the open looks. Mark 0 with three tables
    // is refused.
    if (appId != kApplicationId && !(appId == 0 && objects == 0)) {
      reason = "is an SQLite file of another program, not a preference store; it is left untouched";
      CloseDatabase();
      return OpenFailure::Io;
    }
    if (appId == kApplicationId) {
      int64_t tables = 0;
      if (!QueryInt("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", tables, rc))
        return Fail(rc, exists, "is not a readable preference database", reason);
      if (tables != 1) {
        reason = "has lost its preference table";
        CloseDatabase();
        return OpenFailure::Bad;
      }
    }
    {
      // quick_check gives the single row "ok", or rows describing problems, of which the first is
      // reported. The block finalizes the statement before the journal mode is changed, since an
      // unfinished read on the connection can stop the switch to WAL.
      Statement check;
      rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.stmt, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(check.stmt);
      if (rc != SQLITE_ROW) return Fail(rc, exists, "cannot be checked", reason);
      const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
      if (verdict == nullptr || std::string_view(verdict) != "ok") {
        reason = std::string("is corrupt (") + (verdict ? verdict : "no verdict") + ")";
        CloseDatabase();
        return OpenFailure::Bad;
      }
    }

    // The first step that may write to an existing file, so it has to stay after the checks above.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, exists, "is not a readable preference database", reason);
    // This setting belongs to the connection, not the file, so it is made at every open. In WAL
    // mode FULL syncs the log at each commit, so a finished save survives a power cut.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, exists, "cannot be configured", reason);

    // The table and the mark are made in one transaction: a table without the mark would be
    // refused as foreign at the next open. The decimal number in the SQL is kApplicationId and
    // must stay equal to it.
    if (appId == 0 && objects == 0) {
      // A new (or empty) file: make it ours.
      rc = sqlite3_exec(db_,
                        "BEGIN IMMEDIATE;"
                        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                        "PRAGMA application_id=1396919876;"
                        "COMMIT;",
                        nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        Exec("ROLLBACK");
        return Fail(rc, exists, "cannot be initialised", reason);
      }
    }

    // Filled separately and moved into values_ at the very end, so a failure halfway leaves no
    // partial contents behind.
    std::map<std::string, Value, std::less<>> loaded;
    {
      Statement select;
      rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select.stmt, nullptr);
      if (rc != SQLITE_OK) {
        // Ours by its mark, but without its table: damaged, kept aside like a corrupt file.
        const OpenFailure failure = Fail(rc, exists, "has no readable preference table", reason);
        return (rc & 0xff) == SQLITE_ERROR ? OpenFailure::Bad : failure;
      }
      while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
        // The byte count is asked for after the text, so it is the length of the UTF-8 form, and a
        // key containing a zero byte is kept whole.
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(select.stmt, 0)));
        // The value column has no declared type, so SQLite keeps what was bound: an int32_t
        // returns as INTEGER and a float as REAL, even 1.0. The stored type therefore selects the
        // variant's alternative.
        switch (sqlite3_column_type(select.stmt, 1)) {
          case SQLITE_TEXT: {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 1));
            loaded[key] = std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(select.stmt, 1)));
            break;
          }
          case SQLITE_INTEGER: {
            const int64_t v = sqlite3_column_int64(select.stmt, 1);
            // 2147483648, for example, is skipped. Its row stays in the file until the key is set
            // again or everything is erased, since Save() writes only changed keys.
            if (v < INT32_MIN || v > INT32_MAX) {
              Debug::LogWarning("PreferenceStore: key " + Quote(key) + " in " + Quote(path) +
                                " holds an integer out of the 32-bit range; ignored");
              break;
            }
            loaded[key] = static_cast<int32_t>(v);
            break;
          }
          case SQLITE_FLOAT:
            // Floats were widened to double when saved, so narrowing gives back the same float.
            loaded[key] = static_cast<float>(sqlite3_column_double(select.stmt, 1));
            break;
          default:
            Debug::LogWarning("PreferenceStore: key " + Quote(key) + " in " + Quote(path) +
                              " holds a value of an unknown type; ignored");
            break;
        }
      }
      // The loop also ends on an error, and only SQLITE_DONE proves that all rows were read.
      if (rc != SQLITE_DONE) return Fail(rc, exists, "cannot be read", reason);
    }

    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &upsert_,
                            nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, exists, "has no usable preference table", reason);

    // SQLite can open a write-protected file read-only despite the READWRITE flag, so the values
    // may load although they cannot be saved.
    if (sqlite3_db_readonly(db_, "main") == 1)
      Debug::LogWarning("PreferenceStore: " + Quote(path) + " is read-only; saving will fail");
    values_ = std::move(loaded);
    return OpenFailure::None;
  }

  // Renames the file and its journal companions to one free "<file>.corrupt-<UTC time>" name.
  static bool MoveAside(const std::string& path, std::string& aside) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
      // The first try has no number; later ones end in "-1", "-2" and so on, for files moved
      // within the same second.
      aside = path + ".corrupt-" + stamp + (n ? "-" + std::to_string(n) : "");
      if (!fs::exists(aside, ec) && !fs::exists(aside + "-wal", ec)) break;
    }
    // The loop can run out of tries without finding a free name, and the rename below would
    // replace an existing file.
    if (fs::exists(aside, ec)) return false;
    fs::rename(path, aside, ec);
    if (ec) return false;
    // The journal files belong to the bad file: a stale WAL must never be replayed into
    // the fresh database.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      // The companions get the same new base name, so SQLite still finds them beside the moved
      // file. One that cannot be renamed is deleted instead.
      if (fs::exists(path + suffix, ec)) {
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) fs::remove(path + suffix, ec);
      }
    }
    return true;
  }

  static int Bind(sqlite3_stmt* stmt, const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value))
      return sqlite3_bind_text(stmt, 2, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    if (const auto* i = std::get_if<int32_t>(&value)) return sqlite3_bind_int(stmt, 2, *i);
    // The only alternative left is float, so std::get cannot throw here.
    return sqlite3_bind_double(stmt, 2, static_cast<double>(std::get<float>(value)));
  }

  bool Run(sqlite3_stmt* stmt, std::string& error) {
    const int rc = sqlite3_step(stmt);
    // Reset on success and failure alike: SQLite refuses to bind to a statement that is still in
    // progress, and the same one serves the next key.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
      error = LastError();
      return false;
    }
    return true;
  }

  bool WriteChanges(std::string& error) {
    // IMMEDIATE takes the write lock at the start, so waiting for another process happens here and
    // not halfway through the changes.
    if (!Exec("BEGIN IMMEDIATE")) {
      error = LastError();
      return false;
    }
    // Erasing comes before the changed keys: after DeleteAll fails and "a" is then set, the next
    // save leaves "a" as the only row.
    if (clearAll_ && !Exec("DELETE FROM prefs")) {
      error = LastError();
      return false;
    }
    for (const std::string& key : dirty_) {
      auto it = values_.find(key);
      // A marked key without a value was deleted. If it was never in the file, as when set and
      // deleted between two saves, the DELETE matches no row and still succeeds.
      sqlite3_stmt* stmt = it == values_.end() ? remove_ : upsert_;
      int rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (rc == SQLITE_OK && it != values_.end()) rc = Bind(stmt, it->second);
      if (rc != SQLITE_OK) {
        error = LastError();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return false;
      }
      if (!Run(stmt, error)) return false;
    }
    // A failed COMMIT can leave the transaction open; the ROLLBACK in Save() ends it.
    if (!Exec("COMMIT")) {
      error = LastError();
      return false;
    }
    return true;
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

// A value of another type counts as absent: after SetInt("a", 1), GetFloat("a", 2) returns 2,
// although HasKey("a") is true. The result is copied before the lock is released.
template <typename T>
T Get(std::string_view key, T fallback) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  const Value* v = s.Find(key);
  if (v == nullptr) return fallback;
  const T* typed = std::get_if<T>(v);
  return typed ? *typed : fallback;
}

}  // namespace

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.Set(key, std::string(value));
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.Set(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  // SQLite stores NaN as NULL, which the NOT NULL value column refuses, so one such value would
  // make every later save fail as a whole.
  Check::Argument(!std::isnan(value), [&] {
    return "PreferenceStore.SetFloat: the value for key \"" + std::string(key) + "\" is NaN; not stored";
  });
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.Set(key, value);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) {
  return Get<std::string>(key, std::string(fallback));
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) {
  return Get<int32_t>(key, fallback);
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) { return Get<float>(key, fallback); }

bool PreferenceStore::HasKey(std::string_view key) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  // True for a value of whatever type, and like the getters it opens the default file if nothing
  // is open yet.
  return s.Find(key) != nullptr;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.Delete(key);
}

void PreferenceStore::DeleteAll() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.DeleteAll();
}

bool PreferenceStore::Save() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.Save();
}

bool PreferenceStore::Open(const std::string& path) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.OpenFile(path);
}

void PreferenceStore::OpenInMemory() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.OpenMemory();
}

void PreferenceStore::Close() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Unsaved changes are discarded, and a later access opens the default file again.
  s.Reset();
}

std::string PreferenceStore::Path() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Does not open the store, so the result is empty before the first access, after Close() and in
  // memory mode.
  return s.path();
}

std::string PreferenceStore::DefaultPath() {
  // A variable that is set but empty counts as unset. The value is used as the complete file path,
  // with nothing appended.
  if (const char* file = std::getenv("SCINDRA_PREFS_FILE"); file != nullptr && *file != '\0') return file;
  fs::path data;
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    data = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      // The user database is asked only when HOME gives nothing. The entry lies in storage that
      // later calls may reuse, so the folder is copied into `data` straight away.
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    // OpenFile takes the empty path as a sign to keep preferences in memory.
    if (home == nullptr || *home == '\0') return "";
    data = fs::path(home) / ".local" / "share";
  }
  // With HOME=/home/user and no other variable set this gives
  // /home/user/.local/share/scindra/prefs.sqlite3; OpenFile creates the missing folders.
  return (data / "scindra" / "prefs.sqlite3").string();
}
