/*
 * Exercises PlayerPrefs, a process-wide key/value store backed by an SQLite file, through its
 * static calls and through the files it leaves on disk. The fixture gives each test its own
 * temporary folder and closes the store afterwards, since the open store is shared state that
 * would otherwise leak into the next test. Sets and single deletes stay pending until Save, so the
 * persistence tests call Open again on the same path and check what comes back. The bad-file test
 * plants byte images made by helper functions at that path. The kill test forks a writer and kills
 * it to show that a save is all or nothing.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/log/Debug.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, not as an error, so callers compare the
// result with known bytes.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Files next to `path` whose name starts with "<name>.corrupt-" and has no journal suffix.
std::vector<fs::path> KeptAside(const fs::path& path) {
  std::vector<fs::path> found;
  const std::string prefix = path.filename().string() + ".corrupt-";
  for (const auto& entry : fs::directory_iterator(path.parent_path())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    // "prefs.sqlite3.corrupt-1" would count, while "prefs.sqlite3.corrupt-1-wal" is passed over as
    // a companion of the same kept file.
    if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      found.push_back(entry.path());
  }
  return found;
}

// The level must match exactly: an expected error that was logged as a warning is not found.
bool AnyLineContains(const LogCapture& capture, LogLevel level, const std::string& text) {
  for (const auto& e : capture.Entries())
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

class PlayerPrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    // mkdtemp replaces the six X's inside the buffer it is given, so the string must be writable
    // and dir_ may be taken from it only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "scindra-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ / "prefs.sqlite3";
  }
  void TearDown() override {
    // The store is closed before its folder goes, so no connection is left on deleted files and
    // the next test starts without an open store.
    PlayerPrefs::Close();
    // With an error_code, remove_all reports a failure instead of throwing, so leftovers in the
    // temporary folder cannot fail a test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  fs::path path_;
};

TEST_F(PlayerPrefsFile, GetReturnsFallbackForAbsentKeyOrOtherType) {
  ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
  EXPECT_EQ(PlayerPrefs::GetString("save"), "");
  EXPECT_EQ(PlayerPrefs::GetString("save", "{}"), "{}");
  EXPECT_EQ(PlayerPrefs::GetInt("count", 7), 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("save"));

  PlayerPrefs::SetString("save", "text");
  PlayerPrefs::SetInt("count", 3);
  PlayerPrefs::SetFloat("volume", 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("save", "{}"), "text");
  EXPECT_EQ(PlayerPrefs::GetInt("count", 7), 3);
  // 0.25 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", 1.0f), 0.25f);
  // A key read as another type than it holds gives the fallback, never a conversion.
  EXPECT_EQ(PlayerPrefs::GetInt("save", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("count", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetFloat("count", 2.0f), 2.0f);

  // Setting another type replaces the value.
  PlayerPrefs::SetInt("save", 9);
  EXPECT_EQ(PlayerPrefs::GetInt("save"), 9);
  EXPECT_EQ(PlayerPrefs::GetString("save", "gone"), "gone");

  PlayerPrefs::DeleteKey("save");
  EXPECT_FALSE(PlayerPrefs::HasKey("save"));
  // Deleting an absent key must simply do nothing; there is no result to check, only that the call
  // returns normally.
  PlayerPrefs::DeleteKey("never-there");
}

TEST_F(PlayerPrefsFile, SavedValuesSurviveReopenAndUnsavedOnesDoNot) {
  // Keys and values that would break SQL built by hand, and bytes beyond plain text.
  const std::string awkwardKey = "it's \"quoted\"; DROP TABLE prefs; --";
  // The length 10 is needed: built from the literal alone, the string would stop at the NUL and
  // hold just "nul". The two bytes added behind it are not valid UTF-8.
  const std::string binaryValue = std::string("nul\0inside", 10) + "\xff\xfe";
  ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
  PlayerPrefs::SetString("save", R"({"isOffSE":false,"isOffVibration":true,"coinCount":0})");
  PlayerPrefs::SetString(awkwardKey, binaryValue);
  PlayerPrefs::SetInt("min", INT32_MIN);
  PlayerPrefs::SetFloat("inf", INFINITY);
  // This is a subnormal float, below the smallest normal one (about 1.18e-38), so it would come
  // back as 0 if it were flushed on the way.
  PlayerPrefs::SetFloat("tiny", 1.0e-40f);
  PlayerPrefs::SetInt("doomed", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // These three changes come after the save and exist only in memory; the reopen below must drop
  // them all.
  PlayerPrefs::DeleteKey("doomed");
  PlayerPrefs::SetInt("unsaved", 5);
  PlayerPrefs::SetInt("min", 0);

  // Open on a store that is already open reads the file afresh, so "min" is INT32_MIN again
  // instead of the pending 0.
  ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
  EXPECT_EQ(PlayerPrefs::GetString("save"), R"({"isOffSE":false,"isOffVibration":true,"coinCount":0})");
  EXPECT_EQ(PlayerPrefs::GetString(awkwardKey), binaryValue);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT32_MIN);
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), INFINITY);
  EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1.0e-40f);
  EXPECT_TRUE(PlayerPrefs::HasKey("doomed"));
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));

  PlayerPrefs::DeleteKey("doomed");
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
  EXPECT_FALSE(PlayerPrefs::HasKey("doomed"));
  EXPECT_TRUE(PlayerPrefs::HasKey("save"));
}

TEST_F(PlayerPrefsFile, DeleteAllErasesTheFileAtOnce) {
  ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
  PlayerPrefs::SetString("save", "old");
  PlayerPrefs::SetInt("other", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // One key is pending while two are saved, so DeleteAll has to clear memory as well as the file.
  PlayerPrefs::SetInt("pending", 2);

  // No save follows: the next launch must still find an empty store.
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("save"));
  ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
  EXPECT_FALSE(PlayerPrefs::HasKey("save"));
  EXPECT_FALSE(PlayerPrefs::HasKey("other"));
  EXPECT_FALSE(PlayerPrefs::HasKey("pending"));

  // Keys set afterwards are ordinary pending changes.
  PlayerPrefs::SetString("after", "kept");
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
  EXPECT_EQ(PlayerPrefs::GetString("after"), "kept");
}

TEST_F(PlayerPrefsFile, NanIsRefusedWithAnError) {
  ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
  PlayerPrefs::SetFloat("volume", 0.5f);
  // The capture starts after the valid set, so the error found below can only come from the NaN.
  // The refused call leaves the earlier 0.5 in place.
  LogCapture capture;
  PlayerPrefs::SetFloat("volume", NAN);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
  EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, "\"volume\" is NaN"));
}

// Bytes of a file that is not a usable preference store, made in the test folder.
struct BadFile {
  const char* name;
  // Makers that need a real database build it under `dir` with a file name of their own, apart
  // from the path under test.
  std::string (*make)(const fs::path& dir);
};

std::string Garbage(const fs::path&) { return std::string(3000, '\x5a') + "not a database"; }

// The explicit length keeps the embedded NULs: 15 characters and a NUL form SQLite's 16-byte magic
// string, and 0x10 0x00 is a page size of 4096. The 18 bytes end well short of the 100-byte
// header.
std::string TruncatedHeader(const fs::path&) { return std::string("SQLite format 3\0\x10\x00", 18); }

// A healthy SQLite file that has a table, but not the one named prefs.
std::string ForeignDatabase(const fs::path& dir) {
  const fs::path p = dir / "foreign.db";
  sqlite3* db = nullptr;
  sqlite3_open(p.string().c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  return ReadFile(p);
}

// Works through the same static store the tests use, so it replaces whatever store was open and
// leaves none open.
std::string DamagedPages(const fs::path& dir) {
  // A real store with enough rows for several pages, then every page after the first
  // overwritten: the header reads, the tree does not.
  const fs::path p = dir / "damaged.sqlite3";
  PlayerPrefs::Open(p.string());
  // 400 values of 100 bytes are 40000 bytes, about ten pages of 4096 bytes even before keys and
  // overhead.
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  std::string bytes = ReadFile(p);
  // The cast keeps the low byte of the product: index 4096 gives 0, 4097 gives 7, 4098 gives 14, a
  // pattern that repeats every 256 bytes.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

std::string StoreWithoutTable(const fs::path& dir) {
  const fs::path p = dir / "dropped.sqlite3";
  PlayerPrefs::Open(p.string());
  PlayerPrefs::SetString("key1", "v");
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  sqlite3* db = nullptr;
  sqlite3_open(p.string().c_str(), &db);
  // Leaving WAL mode folds any write-ahead log into the main file, so the single file read below
  // already shows the table as gone.
  sqlite3_exec(db, "DROP TABLE prefs; PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadFile(p);
}

TEST_F(PlayerPrefsFile, UnusableFileIsKeptAsideAndAnEmptyStoreStarts) {
  const BadFile cases[] = {
      {"garbage", Garbage},
      {"truncated header", TruncatedHeader},
      {"foreign database", ForeignDatabase},
      {"damaged pages", DamagedPages},
      {"store without its table", StoreWithoutTable},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // The image is built before the capture starts, so log lines from building it cannot satisfy
    // the checks below.
    const std::string bytes = c.make(dir_);
    WriteFile(path_, bytes);
    LogCapture capture;
    EXPECT_TRUE(PlayerPrefs::Open(path_.string()));
    // Two of the images held "key1" before they were spoiled; nothing of them may show up in the
    // new store.
    EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
    EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, path_.string()));

    const std::vector<fs::path> aside = KeptAside(path_);
    // An assertion that stops the test, because aside[0] is read next.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == bytes) << "the kept file differs from the bad one";
    EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, aside[0].string()));

    // The fresh store works and persists.
    PlayerPrefs::SetString("save", "fresh");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
    EXPECT_EQ(PlayerPrefs::GetString("save"), "fresh");
    // Close comes before the files are removed. Removing the kept file as well lets the next case
    // again expect exactly one.
    PlayerPrefs::Close();
    for (const fs::path& p : aside) fs::remove(p);
    fs::remove(path_);
  }
}

TEST_F(PlayerPrefsFile, UnwritableLocationKeepsValuesInMemoryAndSaveReportsFailure) {
  // The folder of the store would have to be a regular file.
  WriteFile(dir_ / "blocker", "x");
  // A path below a regular file cannot be created by any user, whereas permission bits would not
  // stop a test run as root.
  const fs::path blocked = dir_ / "blocker" / "prefs.sqlite3";
  LogCapture capture;
  EXPECT_FALSE(PlayerPrefs::Open(blocked.string()));
  EXPECT_EQ(PlayerPrefs::Path(), "");
  PlayerPrefs::SetInt("count", 4);
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 4);
  // Values set after a failed Open are readable but have nowhere to go, so Save must return false
  // and log it.
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, "PlayerPrefs.Save"));
  EXPECT_EQ(ReadFile(dir_ / "blocker"), "x");
}

TEST_F(PlayerPrefsFile, InMemoryStoreSavesNothingToDisk) {
  PlayerPrefs::OpenInMemory();
  PlayerPrefs::SetInt("count", 4);
  // With a store that is in memory by request, Save succeeds although nothing is written, unlike
  // after a failed Open.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 4);
  PlayerPrefs::OpenInMemory();
  EXPECT_FALSE(PlayerPrefs::HasKey("count"));
}

// Sets or, for a null value, unsets an environment variable and puts the earlier state back when
// the scope ends, also when an assertion leaves the test early.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass string
  // literals.
  const char* name_;
  // Empty means the variable was not set at all, which is restored differently from one set to "".
  std::optional<std::string> old_;
};

TEST(PlayerPrefsPath, DefaultPathFollowsOverrideThenXdgThenHome) {
  struct Case {
    const char* prefsFile;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // The first usable source wins. An empty override counts as not set, so the third row falls
  // through to XDG_DATA_HOME just like the second.
  const Case cases[] = {
      {"/tmp/a.sqlite3", "/xdg", "/home/u", "/tmp/a.sqlite3"},
      {nullptr, "/xdg", "/home/u", "/xdg/scindra/prefs.sqlite3"},
      {"", "/xdg", "/home/u", "/xdg/scindra/prefs.sqlite3"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/scindra/prefs.sqlite3"},
      // A relative XDG_DATA_HOME is invalid and ignored.
      {nullptr, "relative/dir", "/home/u", "/home/u/.local/share/scindra/prefs.sqlite3"},
  };
  for (const Case& c : cases) {
    ScopedEnv a("SCINDRA_PREFS_FILE", c.prefsFile);
    ScopedEnv b("XDG_DATA_HOME", c.xdg);
    ScopedEnv h("HOME", c.home);
    EXPECT_EQ(PlayerPrefs::DefaultPath(), c.expected);
  }
}

TEST_F(PlayerPrefsFile, FirstUseOpensTheFileNamedByTheEnvironment) {
  ScopedEnv env("SCINDRA_PREFS_FILE", path_.c_str());
  // Makes the SetString below the first use of a closed store, which must open the file by itself.
  PlayerPrefs::Close();
  PlayerPrefs::SetString("save", "env");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::Path(), path_.string());
  PlayerPrefs::Close();
  // The store was closed again, so this read reopens the file and the value comes from disk.
  EXPECT_EQ(PlayerPrefs::GetString("save"), "env");
}

// A writer process saves an increasing counter into three keys per save and is killed
// with SIGKILL at random moments; every reopen must find one complete earlier save.
TEST_F(PlayerPrefsFile, KilledWriterAlwaysLeavesTheLastSavedState) {
  const std::string pad(3000, 'p');
  // A fixed seed repeats the same waits in every run, though the point where a kill lands still
  // depends on scheduling.
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> waitMicros(0, 30000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int last = 0;
  int rounds = 0;
  // Runs at least 8 rounds, then goes on until 3 seconds have passed or 60 rounds are done.
  while (rounds < 8 || (std::chrono::steady_clock::now() < until && rounds < 60)) {
    ++rounds;
    PlayerPrefs::Close();  // no connection is carried across fork()
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block, so it cannot run the parent's checks or the fixture's
    // cleanup.
    if (child == 0) {
      alarm(30);  // never outlives a parent that failed to kill it
      PlayerPrefs::Open(path_.string());
      // Continuing from the saved counter keeps it rising over all rounds, which the comparison
      // with `last` relies on.
      int n = PlayerPrefs::GetInt("n", 0);
      for (;;) {
        ++n;
        PlayerPrefs::SetInt("n", n);
        PlayerPrefs::SetString("s", std::to_string(n) + pad);
        PlayerPrefs::SetFloat("f", static_cast<float>(n));
        PlayerPrefs::Save();
      }
    }
    // Until a first save has been seen, wait longer each round, so that a loaded
    // machine still lets the writer get that far.
    const int wait = last == 0 ? std::min(2000000, 20000 << std::min(rounds, 7)) : waitMicros(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting for the child makes sure it is gone, and its file locks with it, before the parent
    // opens the file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own";

    LogCapture capture;
    ASSERT_TRUE(PlayerPrefs::Open(path_.string()));
    // Reopening after a kill is normal recovery and must log nothing. The message is evaluated
    // only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(capture.Entries().empty()) << capture.Entries().front().text;
    const int n = PlayerPrefs::GetInt("n", 0);
    // Zero means no save was completed, so the other two keys of that save must be absent too.
    if (n == 0) {
      EXPECT_FALSE(PlayerPrefs::HasKey("s"));
      EXPECT_FALSE(PlayerPrefs::HasKey("f"));
    } else {
      EXPECT_EQ(PlayerPrefs::GetString("s"), std::to_string(n) + pad);
      EXPECT_EQ(PlayerPrefs::GetFloat("f"), static_cast<float>(n));
    }
    // The writer may finish many saves before it dies, so the counter can jump ahead but must not
    // fall back.
    EXPECT_GE(n, last) << "a saved state was lost";
    last = n;
  }
  // Without this, a writer that never saved would pass every round through the n == 0 branch.
  EXPECT_GT(last, 0) << "the writer never completed a save";
  RecordProperty("rounds", rounds);
  RecordProperty("saves", last);
}

}  // namespace
