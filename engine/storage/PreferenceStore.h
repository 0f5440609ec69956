// The player preference store: small typed values (string, 32-bit int, 32-bit float)
// under string keys, kept in one SQLite file.
//
// Where the file is, first match wins:
//   1. the path given to Open() (or OpenInMemory() for a store with no file at all),
//   2. the environment variable SCINDRA_PREFS_FILE,
//   3. $XDG_DATA_HOME/scindra/prefs.sqlite3, else ~/.local/share/scindra/prefs.sqlite3
//      (the folder is created when missing).
// The store opens itself on first use when Open() was not called.
//
// Durability: every Set/DeleteKey changes the in-memory copy only. Save() writes all
// changes since the last Save() in ONE transaction (WAL journal, synchronous=FULL), so a
// crash or kill at any moment leaves the file at the last completed Save(): never a
// half-written save. Changes not followed by Save() are lost at exit, by design; Close()
// does not save. DeleteAll() is the exception: it erases the file at once.
//
// A file that SQLite finds is not a database or is malformed (or ours with its table
// lost) is renamed to "<file>.corrupt-<UTC time>" (with its -wal/-shm companions), an
// error naming both files is logged, and the game goes on with an empty store in a fresh
// file. A file that merely cannot be opened (permissions, too few file descriptors, a
// lock, a disk error) or that is another program's SQLite database is never moved: it is
// left untouched, the error is logged and the store stays in memory only (Save() then
// reports failure), so that the next launch finds the file as it was. So does a bad file
// that cannot be moved aside.
//
// Thread-safety: every function is safe to call from any thread (one internal lock); the
// game calls them from the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class PreferenceStore {
 public:
  // Sets `value` under `key`, replacing any value (of any type) stored there.
  static void SetString(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, int32_t value);
  // NaN cannot be stored (SQLite would turn it into NULL): std::invalid_argument, key unchanged.
  static void SetFloat(std::string_view key, float value);

  // The value under `key`, or `fallback` when the key is absent or holds another type.
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static int32_t GetInt(std::string_view key, int32_t fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.0f);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Removes every key, in memory and in the file at once (one transaction of its own);
  // when the file cannot be written the erase is retried at the next Save().
  static void DeleteAll();

  // Commits every change since the last Save() atomically and durably. Returns false
  // (and logs an error) when nothing could be written: the changes stay pending and the
  // next Save() tries again.
  static bool Save();

  // Closes the current store (unsaved changes are dropped) and opens the file at `path`,
  // creating it (and its folder) when missing. Returns false when the store had to fall
  // back to memory only (the reason is logged).
  static bool Open(const std::string& path);
  // Closes the current store and opens one that lives in memory only (for tests and
  // tools): Save() succeeds and keeps nothing.
  static void OpenInMemory();
  // Closes the store without saving; the next call opens it again by the rules above.
  static void Close();

  // The file in use ("" while in memory only, or before first use).
  static std::string Path();
  // The file the store opens when Open() is not called (rules 2 and 3 above).
  static std::string DefaultPath();
};
