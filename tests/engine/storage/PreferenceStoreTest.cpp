/*
 * Exercises PreferenceStore, a process-wide key/value store in an SQLite file, by calling its
 * static functions and inspecting the files around it. Changes are held in memory until Save,
 * apart from DeleteAll, so the tests reopen the same path to tell saved state from pending state.
 * Damaged stores must be moved aside and replaced by an empty one, while files that cannot be
 * opened or belong to another program must stay as they are, with Save failing. The fixture closes
 * the store after each test because it is shared by all of them. The final test kills a writing
 * process repeatedly and checks that the three keys written together stay consistent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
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

#include "engine/log/Debug.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/TempFolder.h"
#include "tests/ThrownMessage.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file byte for byte. A missing file gives an empty string, so a comparison with
// non-empty expected bytes also proves that the file exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters where a test plants a new image over an earlier file: no old tail may remain
// behind shorter contents.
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
    // The first condition is a prefix test, as rfind from position 0 can match nowhere else. The
    // other two drop SQLite's companion files, so one kept store counts once even if its journal
    // was kept with it.
    if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      found.push_back(entry.path());
  }
  return found;
}

// Looks for a part of the text, so tests can check for a path or key without fixing the whole
// wording of the message.
bool AnyLineContains(const LogCapture& capture, LogLevel level, const std::string& text) {
  for (const auto& e : capture.Entries())
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

class PreferenceStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    dir_ = folder_.Path();
    path_ = dir_ / "prefs.sqlite3";
  }
  // Runs before the members are destroyed, so the store is closed while folder_ still exists.
  void TearDown() override { PreferenceStore::Close(); }
  Scindra::Testing::TempFolder folder_;
  fs::path dir_;
  fs::path path_;
};

TEST_F(PreferenceStoreFile, GetReturnsFallbackForAbsentKeyOrOtherType) {
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  EXPECT_EQ(PreferenceStore::GetString("save"), "");
  EXPECT_EQ(PreferenceStore::GetString("save", "{}"), "{}");
  EXPECT_EQ(PreferenceStore::GetInt("count", 7), 7);
  EXPECT_FALSE(PreferenceStore::HasKey("save"));

  PreferenceStore::SetString("save", "text");
  PreferenceStore::SetInt("count", 3);
  PreferenceStore::SetFloat("volume", 0.25f);
  EXPECT_EQ(PreferenceStore::GetString("save", "{}"), "text");
  EXPECT_EQ(PreferenceStore::GetInt("count", 7), 3);
  // 0.25 is exact in binary, so the value must come back bit for bit and no tolerance is needed.
  EXPECT_EQ(PreferenceStore::GetFloat("volume", 1.0f), 0.25f);
  // A key read as another type than it holds gives the fallback, never a conversion.
  EXPECT_EQ(PreferenceStore::GetInt("save", -1), -1);
  EXPECT_EQ(PreferenceStore::GetString("count", "none"), "none");
  EXPECT_EQ(PreferenceStore::GetFloat("count", 2.0f), 2.0f);

  // Setting another type replaces the value.
  PreferenceStore::SetInt("save", 9);
  EXPECT_EQ(PreferenceStore::GetInt("save"), 9);
  EXPECT_EQ(PreferenceStore::GetString("save", "gone"), "gone");

  PreferenceStore::DeleteKey("save");
  EXPECT_FALSE(PreferenceStore::HasKey("save"));
  // Passes as long as deleting a key that was never set does not throw.
  PreferenceStore::DeleteKey("never-there");
}

TEST_F(PreferenceStoreFile, SavedValuesSurviveReopenAndUnsavedOnesDoNot) {
  // Keys and values that would break SQL built by hand, and bytes beyond plain text.
  const std::string awkwardKey = "it's \"quoted\"; DROP TABLE prefs; --";
  // Given only the literal, std::string would end at the NUL after three characters; the count of
  // 10 takes in "inside" too. The appended bytes cannot occur in valid UTF-8.
  const std::string binaryValue = std::string("nul\0inside", 10) + "\xff\xfe";
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  PreferenceStore::SetString("save", R"({"isOffSE":false,"isOffVibration":true,"coinCount":0})");
  PreferenceStore::SetString(awkwardKey, binaryValue);
  PreferenceStore::SetInt("min", INT32_MIN);
  PreferenceStore::SetFloat("inf", INFINITY);
  // Lies below the smallest normal float, so a path that flushes subnormals would return 0 here.
  PreferenceStore::SetFloat("tiny", 1.0e-40f);
  PreferenceStore::SetInt("doomed", 1);
  ASSERT_TRUE(PreferenceStore::Save());
  // From here to the reopen nothing is saved: a delete, a new key and an overwrite, one of each
  // kind of pending change.
  PreferenceStore::DeleteKey("doomed");
  PreferenceStore::SetInt("unsaved", 5);
  PreferenceStore::SetInt("min", 0);

  // Opening again without Close discards the pending changes and loads the last save, so "doomed"
  // is back and "min" is INT32_MIN, not 0.
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  EXPECT_EQ(PreferenceStore::GetString("save"), R"({"isOffSE":false,"isOffVibration":true,"coinCount":0})");
  EXPECT_EQ(PreferenceStore::GetString(awkwardKey), binaryValue);
  EXPECT_EQ(PreferenceStore::GetInt("min"), INT32_MIN);
  EXPECT_EQ(PreferenceStore::GetFloat("inf"), INFINITY);
  EXPECT_EQ(PreferenceStore::GetFloat("tiny"), 1.0e-40f);
  EXPECT_TRUE(PreferenceStore::HasKey("doomed"));
  EXPECT_FALSE(PreferenceStore::HasKey("unsaved"));

  PreferenceStore::DeleteKey("doomed");
  ASSERT_TRUE(PreferenceStore::Save());
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  EXPECT_FALSE(PreferenceStore::HasKey("doomed"));
  EXPECT_TRUE(PreferenceStore::HasKey("save"));
}

TEST_F(PreferenceStoreFile, DeleteAllErasesTheFileAtOnce) {
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  PreferenceStore::SetString("save", "old");
  PreferenceStore::SetInt("other", 1);
  ASSERT_TRUE(PreferenceStore::Save());
  // This key never reaches the file, so it checks that DeleteAll also forgets pending changes.
  PreferenceStore::SetInt("pending", 2);

  // No save follows: the next launch must still find an empty store.
  PreferenceStore::DeleteAll();
  EXPECT_FALSE(PreferenceStore::HasKey("save"));
  // Reopening with no Save in between proves that the file itself was emptied, not just the values
  // in memory.
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  EXPECT_FALSE(PreferenceStore::HasKey("save"));
  EXPECT_FALSE(PreferenceStore::HasKey("other"));
  EXPECT_FALSE(PreferenceStore::HasKey("pending"));

  // Keys set afterwards are ordinary pending changes.
  PreferenceStore::SetString("after", "kept");
  ASSERT_TRUE(PreferenceStore::Save());
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  EXPECT_EQ(PreferenceStore::GetString("after"), "kept");
}

TEST_F(PreferenceStoreFile, NanIsRefusedWithAnError) {
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  PreferenceStore::SetFloat("volume", 0.5f);
  // The refusal is an exception whose text names the key. The value set before it must survive,
  // which the last line checks.
  const std::string thrown = Scindra::Testing::ThrownMessage<std::invalid_argument>(
      [] { PreferenceStore::SetFloat("volume", NAN); });
  EXPECT_NE(thrown.find("\"volume\" is NaN"), std::string::npos) << thrown;
  EXPECT_EQ(PreferenceStore::GetFloat("volume"), 0.5f);
}

// Bytes of a file that is not a usable preference store, made in the test folder.
struct BadFile {
  const char* name;
  // A plain function pointer, so each case is a name plus a free function; `dir` is where a maker
  // may build a real database to read back.
  std::string (*make)(const fs::path& dir);
};

std::string Garbage(const fs::path&) { return std::string(3000, '\x5a') + "not a database"; }

// Of these 18 bytes, 16 are SQLite's magic string with its NUL and the last two give a page size
// of 4096 (0x1000). The length is passed because the literal contains NULs. The rest of the
// 100-byte header is absent.
std::string TruncatedHeader(const fs::path&) { return std::string("SQLite format 3\0\x10\x00", 18); }

// Builds a valid database of some other program, with a scores table and no prefs table. It is
// closed before it is read, so the bytes are those of a finished file.
std::string ForeignDatabase(const fs::path& dir) {
  const fs::path p = dir / "foreign.db";
  sqlite3* db = nullptr;
  sqlite3_open(p.string().c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadFile(p);
}

// Uses the shared static store to build the image, so any store that was open is replaced, and
// none is open on return.
std::string DamagedPages(const fs::path& dir) {
  // A real store with enough rows for several pages, then every page after the first
  // overwritten: the header reads, the tree does not.
  const fs::path p = dir / "damaged.sqlite3";
  PreferenceStore::Open(p.string());
  for (int i = 0; i < 400; ++i) PreferenceStore::SetString("key" + std::to_string(i), std::string(100, 'v'));
  PreferenceStore::Save();
  PreferenceStore::Close();
  std::string bytes = ReadFile(p);
  // Each byte becomes the low eight bits of index times 7, starting 0, 7, 14 at index 4096. The
  // size of the file stays the same, so only the contents are wrong.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

// Starts from a store written by PreferenceStore itself, so everything but the missing table is as
// the store made it.
std::string StoreWithoutTable(const fs::path& dir) {
  const fs::path p = dir / "dropped.sqlite3";
  PreferenceStore::Open(p.string());
  PreferenceStore::SetString("key1", "v");
  PreferenceStore::Save();
  PreferenceStore::Close();
  sqlite3* db = nullptr;
  sqlite3_open(p.string().c_str(), &db);
  // Switching the journal mode to DELETE moves what a write-ahead log still holds into the main
  // file. Without it the drop could sit in a separate file that ReadFile does not see.
  sqlite3_exec(db, "DROP TABLE prefs; PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadFile(p);
}

TEST_F(PreferenceStoreFile, UnusableFileIsKeptAsideAndAnEmptyStoreStarts) {
  const BadFile cases[] = {
      {"garbage", Garbage},
      {"truncated header", TruncatedHeader},
      {"damaged pages", DamagedPages},
      {"store without its table", StoreWithoutTable},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // Made before the capture begins, because some makers open the store themselves and their log
    // lines must not count.
    const std::string bytes = c.make(dir_);
    WriteFile(path_, bytes);
    LogCapture capture;
    // Open reports success: the bad file was replaced, and the store now in use can be saved.
    EXPECT_TRUE(PreferenceStore::Open(path_.string()));
    EXPECT_FALSE(PreferenceStore::HasKey("key1"));
    EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, path_.string()));

    const std::vector<fs::path> aside = KeptAside(path_);
    // Stops the test on any other count, since the lines below index aside[0].
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == bytes) << "the kept file differs from the bad one";
    EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, aside[0].string()));

    // The fresh store works and persists.
    PreferenceStore::SetString("save", "fresh");
    ASSERT_TRUE(PreferenceStore::Save());
    ASSERT_TRUE(PreferenceStore::Open(path_.string()));
    EXPECT_EQ(PreferenceStore::GetString("save"), "fresh");
    PreferenceStore::Close();
    // Clears the kept file so that the next case, which uses the same path, can expect a count of
    // one again.
    for (const fs::path& p : aside) fs::remove(p);
    fs::remove(path_);
  }
}

// A store that cannot be opened is not a corrupt store, and another
// program's file is not ours to move: both stay exactly where and as they are.
TEST_F(PreferenceStoreFile, FilesThatCannotBeOpenedOrAreAnotherProgramsAreLeftUntouched) {
  PreferenceStore::Open(path_.string());
  PreferenceStore::SetString("key1", "kept");
  ASSERT_TRUE(PreferenceStore::Save());
  PreferenceStore::Close();
  // Taken after Close as the reference for the untouched file.
  const std::string healthy = ReadFile(path_);

  // Too few file descriptors: every open fails until the limit is raised again.
  {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Finds the highest descriptor in use, starting from 2 so that the standard streams are
    // covered. The new limit must lie above it to leave some free slots to fill.
    int highest = 2;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit tight = saved;
    // The limit is one past the highest number allowed: with 5 as the highest in use it becomes
    // 13, and descriptors up to 12 can be handed out.
    tight.rlim_cur = rlim_t(highest) + 8;
    LogCapture capture;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> fillers;  // every descriptor below the limit in use
    // Copies stderr until dup fails, which uses up the free slots whatever gaps there were, so
    // Open cannot get a descriptor.
    for (int fd = dup(2); fd >= 0; fd = dup(2)) fillers.push_back(fd);
    const bool opened = PreferenceStore::Open(path_.string());
    // Descriptors and limit are given back before anything is checked, because listing the folder
    // and reading the file need descriptors themselves.
    for (int fd : fillers) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, path_.string()));
    EXPECT_TRUE(KeptAside(path_).empty());
    EXPECT_TRUE(ReadFile(path_) == healthy);
    // The failed Open still accepts values in memory, but Save must refuse rather than overwrite a
    // healthy file it never read.
    PreferenceStore::SetString("key1", "lost");
    EXPECT_FALSE(PreferenceStore::Save());
  }
  // With the limit restored the same file opens normally and holds "kept", so neither the failed
  // Open nor the failed Save changed it.
  ASSERT_TRUE(PreferenceStore::Open(path_.string()));
  EXPECT_EQ(PreferenceStore::GetString("key1"), "kept");
  PreferenceStore::Close();

  const std::string foreign = ForeignDatabase(dir_);
  WriteFile(path_, foreign);
  LogCapture capture;
  EXPECT_FALSE(PreferenceStore::Open(path_.string()));
  EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, "another program"));
  EXPECT_TRUE(KeptAside(path_).empty());
  EXPECT_TRUE(ReadFile(path_) == foreign);
  // A set after the refusal works in memory only. The bytes are compared once more after Close, so
  // neither Save nor Close may write into the other program's file.
  PreferenceStore::SetString("key1", "mine");
  EXPECT_FALSE(PreferenceStore::Save());
  PreferenceStore::Close();
  EXPECT_TRUE(ReadFile(path_) == foreign);
}

TEST_F(PreferenceStoreFile, UnwritableLocationKeepsValuesInMemoryAndSaveReportsFailure) {
  // The folder of the store would have to be a regular file.
  WriteFile(dir_ / "blocker", "x");
  // A regular file stands where a folder is needed, so creating the store fails even with root
  // rights, which would bypass permission bits.
  const fs::path blocked = dir_ / "blocker" / "prefs.sqlite3";
  LogCapture capture;
  EXPECT_FALSE(PreferenceStore::Open(blocked.string()));
  // After a failed Open no file is in use, and the path is reported as empty.
  EXPECT_EQ(PreferenceStore::Path(), "");
  PreferenceStore::SetInt("count", 4);
  EXPECT_EQ(PreferenceStore::GetInt("count"), 4);
  EXPECT_FALSE(PreferenceStore::Save());
  EXPECT_TRUE(AnyLineContains(capture, LogLevel::Error, "PreferenceStore.Save"));
  EXPECT_EQ(ReadFile(dir_ / "blocker"), "x");
}

TEST_F(PreferenceStoreFile, InMemoryStoreSavesNothingToDisk) {
  PreferenceStore::OpenInMemory();
  PreferenceStore::SetInt("count", 4);
  // Returns true although nothing is written: an in-memory store was asked for, so there is no
  // failure to report.
  EXPECT_TRUE(PreferenceStore::Save());
  EXPECT_EQ(PreferenceStore::GetInt("count"), 4);
  // Each call starts an empty store, so the value does not carry over even after a successful
  // Save.
  PreferenceStore::OpenInMemory();
  EXPECT_FALSE(PreferenceStore::HasKey("count"));
}

// Changes one environment variable for the length of a scope; a null value removes it. The
// destructor restores the earlier state on every way out of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string at once, as the memory getenv points to may change with the next
    // setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // No value means the variable did not exist before, so it is removed again instead of being set
  // to "".
  std::optional<std::string> old_;
};

TEST(PreferenceStorePath, DefaultPathFollowsOverrideThenXdgThenHome) {
  struct Case {
    const char* prefsFile;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // Null means unset and "" means set but empty; for the override both fall through to the next
  // source. Only the two rows without a usable XDG_DATA_HOME reach HOME.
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
    EXPECT_EQ(PreferenceStore::DefaultPath(), c.expected);
  }
}

TEST_F(PreferenceStoreFile, FirstUseOpensTheFileNamedByTheEnvironment) {
  ScopedEnv env("SCINDRA_PREFS_FILE", path_.c_str());
  // No store is open from here, so the next call must open one from the environment variable.
  PreferenceStore::Close();
  PreferenceStore::SetString("save", "env");
  ASSERT_TRUE(PreferenceStore::Save());
  EXPECT_EQ(PreferenceStore::Path(), path_.string());
  PreferenceStore::Close();
  // Read after another Close, so the store opens itself a second time and the value must come from
  // the file.
  EXPECT_EQ(PreferenceStore::GetString("save"), "env");
}

// A writer process saves an increasing counter into three keys per save and is killed
// with SIGKILL at random moments; every reopen must find one complete earlier save.
TEST_F(PreferenceStoreFile, KilledWriterAlwaysLeavesTheLastSavedState) {
  const std::string pad(3000, 'p');
  // The seed is fixed so that runs draw the same waits; the exact state of the writer at each kill
  // still varies.
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> waitMicros(0, 30000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int last = 0;
  int rounds = 0;
  // Eight rounds are the minimum even on a slow machine; beyond that the loop ends after 3 seconds
  // or 60 rounds, whichever comes first.
  while (rounds < 8 || (std::chrono::steady_clock::now() < until && rounds < 60)) {
    ++rounds;
    PreferenceStore::Close();  // no connection is carried across fork()
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(30);  // never outlives a parent that failed to kill it
      PreferenceStore::Open(path_.string());
      // Picks up the counter from the last save, so it grows from round to round and a lost save
      // shows as a smaller number.
      int n = PreferenceStore::GetInt("n", 0);
      for (;;) {
        ++n;
        // All three values derive from the same counter and go into one Save. A save applied in
        // part would show as a string or float that does not fit "n".
        PreferenceStore::SetInt("n", n);
        PreferenceStore::SetString("s", std::to_string(n) + pad);
        PreferenceStore::SetFloat("f", static_cast<float>(n));
        PreferenceStore::Save();
      }
    }
    // Until a first save has been seen, wait longer each round, so that a loaded
    // machine still lets the writer get that far.
    const int wait = last == 0 ? std::min(2000000, 20000 << std::min(rounds, 7)) : waitMicros(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Reaps the child before the file is opened, so the writer has ended and holds no lock on it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own";

    LogCapture capture;
    ASSERT_TRUE(PreferenceStore::Open(path_.string()));
    // A killed writer must not look like a damaged store, so any log line at all fails the test.
    // The text after << is evaluated only when the check fails.
    EXPECT_TRUE(capture.Entries().empty()) << capture.Entries().front().text;
    const int n = PreferenceStore::GetInt("n", 0);
    // The writer starts counting at 1, so 0 means that no save was committed and the two other
    // keys must be missing.
    if (n == 0) {
      EXPECT_FALSE(PreferenceStore::HasKey("s"));
      EXPECT_FALSE(PreferenceStore::HasKey("f"));
    } else {
      EXPECT_EQ(PreferenceStore::GetString("s"), std::to_string(n) + pad);
      EXPECT_EQ(PreferenceStore::GetFloat("f"), static_cast<float>(n));
    }
    EXPECT_GE(n, last) << "a saved state was lost";
    last = n;
  }
  // Keeps the test from passing emptily when no round ever saw a completed save.
  EXPECT_GT(last, 0) << "the writer never completed a save";
  RecordProperty("rounds", rounds);
  RecordProperty("saves", last);
}

}  // namespace
