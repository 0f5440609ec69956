/*
 * Drives SaveDataManager through loading and saving, and compares the SaveData record in memory,
 * the JSON text in PreferenceStore and the captured log with what a player's launch should leave.
 * The fixture writes a default record, and LoadManager builds a start scene that names it. Record
 * and store are shared by the whole process, so a test that plays a second launch resets
 * SaveData::i() and loads the scene again. One test kills a forked process in the middle of saving
 * to see what the store keeps. The last test stands apart and checks the date record.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/scene/SceneManager.h"
#include "engine/serialization/JsonRecord.h"
#include "services/DateTimeForJson.h"
#include "services/SaveData.h"
#include "services/SaveDataManager.h"
#include "services/Strings.h"
#include "tests/services/ServiceTestSupport.h"

using namespace services_test;

namespace {

// Compared with the captured log, so it has to match the logged message character for character.
// It says that there is no initial value for the save data.
constexpr const char* kNoDefault = "セーブデータの初期値がありません";

// The start scene's save manager, loaded from a scene file with the default record
// as a resource.
class SaveDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetServices(dir.path());
    WriteDefault(R"({"isOffSE":false,"isOffVibration":true,"coinCount":7})");
  }
  // These services outlive the test, so they are put back here. Reopening the store in memory also
  // lets go of a database file inside dir, which is destroyed only after TearDown.
  void TearDown() override {
    Engine::Reset();
    PreferenceStore::OpenInMemory();
    Resources::SetRoot("");
  }

  // Calling it again replaces the record written by SetUp. The file has the .json ending, while
  // the scene names the resource without it.
  void WriteDefault(const std::string& text) { dir.Write("System/DefaultSaveData.json", text); }

  // Loads a start scene whose SaveDataManager names `defaultPath` (null: none).
  SaveDataManager& LoadManager(const char* defaultPath = "System/DefaultSaveData") {
    // The quotes belong to the value, because null must appear in the scene as a bare JSON null
    // and not as the string "null".
    const std::string field = defaultPath ? std::string("\"") + defaultPath + "\"" : "null";
    const std::string scene = dir.Write("Start.scene.json", R"({"objects": [
      {"id": 1, "name": "SaveDataManager", "components": [
        {"type": "SaveDataManager", "fields": {"defaultSaveDataJson": )" +
                                                                field + "}}]}]}");
    SceneManager::LoadSceneFileImmediate(scene);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a reference.
    EXPECT_TRUE(SaveDataManager::i);
    return *SaveDataManager::i;
  }

  // The fallback is not valid JSON, so a missing key cannot be mistaken for a stored record, not
  // even for an empty one.
  static std::string Stored() { return PreferenceStore::GetString(Strings::KEY_SAVE_DATA, "<absent>"); }

  TempDir dir;
};

TEST_F(SaveDataTest, FirstLaunchStoresTheCompactDefaultRecord) {
  LoadManager().LoadSaveData();
  EXPECT_FALSE(SaveData::i().isOffSE);
  EXPECT_TRUE(SaveData::i().isOffVibration);
  EXPECT_EQ(SaveData::i().coinCount, 7);
  EXPECT_EQ(Stored(), R"({"isOffSE":false,"isOffVibration":true,"coinCount":7})");
}

TEST_F(SaveDataTest, StoredValuesWinAndMissingMembersComeFromTheDefault) {
  // Vibration is false here, unlike in SetUp, so a true result can only come from the stored
  // record, and a coin count of 3 only from this file.
  WriteDefault(R"({"isOffSE":false,"isOffVibration":false,"coinCount":3})");
  // An older record without coinCount, with vibration switched off by the player.
  PreferenceStore::SetString("save", R"({"isOffSE":true,"isOffVibration":true})");
  LoadManager().LoadSaveData();
  EXPECT_TRUE(SaveData::i().isOffSE);
  EXPECT_TRUE(SaveData::i().isOffVibration);
  EXPECT_EQ(SaveData::i().coinCount, 3);
  // The merged record is written back, so the member that was missing is now in the store too.
  EXPECT_EQ(Stored(), R"({"isOffSE":true,"isOffVibration":true,"coinCount":3})");
}

TEST_F(SaveDataTest, AnUnreadableStoredRecordFallsBackToTheDefaultAndIsReplaced) {
  struct Case {
    const char* what;
    std::string stored;
  };
  // The two huge rows hold 4 << 20 = 4194304 characters. 99999999999 is beyond the 32-bit limit of
  // 2147483647. Some rows mix good members with a bad one, such as isOffSE true beside that coin
  // count; the good ones must not be taken over either.
  const Case cases[] = {
      {"not JSON", "{isOffSE: tru"},
      {"empty string", ""},
      {"a huge string", std::string(4 << 20, 'x')},
      {"a huge member", R"({"isOffSE":")" + std::string(4 << 20, 'x') + R"("})"},
      {"control characters", std::string("\x01\n\x7f{", 4)},
      {"wrong member type", R"({"isOffSE":"yes","isOffVibration":false,"coinCount":1})"},
      {"coin count out of range", R"({"isOffSE":true,"isOffVibration":false,"coinCount":99999999999})"},
      {"fractional coin count", R"({"coinCount":1.5})"},
      {"not an object", "[true,false,3]"},
      {"null", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous row left the expected values in the shared record; without this reset a load
    // that did nothing would pass.
    SaveData::i() = SaveData{};
    PreferenceStore::SetString("save", c.stored);
    SaveDataManager& manager = LoadManager();
    // Starts after the scene is loaded, so the count of entries below covers LoadSaveData alone.
    LogCapture log;
    manager.LoadSaveData();
    EXPECT_FALSE(SaveData::i().isOffSE);
    EXPECT_TRUE(SaveData::i().isOffVibration);
    EXPECT_EQ(SaveData::i().coinCount, 7);
    EXPECT_EQ(Stored(), R"({"isOffSE":false,"isOffVibration":true,"coinCount":7})");
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Warning);
    EXPECT_NE(entries[0].text.find("stored save record"), std::string::npos) << entries[0].text;
    EXPECT_LT(entries[0].text.size(), 400u) << "the warning quotes the whole stored text";
  }
}

TEST_F(SaveDataTest, AMalformedDefaultFileIsNamedAndTheBuiltInDefaultsStandIn) {
  WriteDefault(R"({"isOffSE":false, "coinCount": "many"})");
  PreferenceStore::SetString("save", R"({"isOffSE":true})");
  SaveDataManager& manager = LoadManager();
  LogCapture log;
  manager.LoadSaveData();
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
  EXPECT_NE(log.Entries()[0].text.find("DefaultSaveData"), std::string::npos);
  EXPECT_NE(log.Entries()[0].text.find("coinCount"), std::string::npos);
  // The malformed default is dropped as a whole: vibration and coins are the built-in false and 0,
  // while isOffSE still comes from the stored record.
  EXPECT_EQ(Stored(), R"({"isOffSE":true,"isOffVibration":false,"coinCount":0})");
}

TEST_F(SaveDataTest, WithoutADefaultRecordNothingReachesTheStore) {
  SaveDataManager& manager = LoadManager(nullptr);
  // A value that is neither the built-in 0 nor the 7 of the default file, so an untouched record
  // can be told from a reset one.
  SaveData::i().coinCount = 4;
  LogCapture log;
  manager.LoadSaveData();
  EXPECT_EQ(SaveData::i().coinCount, 4);
  SaveData::i().isOffSE = true;  // a switch flipped by the player
  EXPECT_FALSE(manager.Save());
  EXPECT_TRUE(SaveData::i().isOffSE);
  // One message comes from LoadSaveData and one from Save.
  EXPECT_EQ(log.Count(kNoDefault), 2);
  EXPECT_FALSE(PreferenceStore::HasKey("save"));
}

TEST_F(SaveDataTest, AfterTheStoreIsErasedTheNextLaunchIsAFirstLaunch) {
  PreferenceStore::SetString("save", R"({"isOffSE":true,"isOffVibration":false,"coinCount":40})");
  LoadManager().LoadSaveData();
  PreferenceStore::DeleteAll();
  EXPECT_EQ(SaveData::i().coinCount, 40) << "the record in memory is untouched until the next launch";

  SaveData::i() = SaveData{};  // the next launch
  LoadManager().LoadSaveData();
  EXPECT_EQ(SaveData::i().coinCount, 7);
  EXPECT_EQ(Stored(), R"({"isOffSE":false,"isOffVibration":true,"coinCount":7})");
}

TEST_F(SaveDataTest, ARefusedSaveKeepsTheRecordAndTheNextSaveTriesAgain) {
  // A folder that cannot be made (a file stands in its place) leaves the store in
  // memory only, where every save is refused.
  dir.Write("blocked", "a file");
  PreferenceStore::Open(dir / "blocked/prefs.sqlite3");
  SaveDataManager& manager = LoadManager();
  LogCapture log;
  SaveData::i().coinCount = 12;
  EXPECT_FALSE(manager.Save());
  EXPECT_FALSE(manager.Save());
  int warnings = 0;
  for (const auto& e : log.Entries()) warnings += e.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1) << "a run of refused saves is explained once";
  EXPECT_EQ(SaveData::i().coinCount, 12);

  ASSERT_TRUE(PreferenceStore::Open(dir / "prefs.sqlite3"));
  EXPECT_TRUE(manager.Save());
  // Opens the file afresh, so the text compared is what reached the disk. LoadSaveData was not
  // called in this test, hence vibration is the built-in false and not the true of the default
  // file.
  ASSERT_TRUE(PreferenceStore::Open(dir / "prefs.sqlite3"));  // what a restart reads
  EXPECT_EQ(Stored(), R"({"isOffSE":false,"isOffVibration":false,"coinCount":12})");
}

// A process that saves the record in a loop is killed at random moments; the store
// must always hold a readable record, never older than the last one seen.
TEST_F(SaveDataTest, AKilledSavingProcessNeverLeavesAnUnreadableRecord) {
  const std::string file = dir / "prefs.sqlite3";
  SaveDataManager& manager = LoadManager();
  std::mt19937 rng(20261224);
  std::uniform_int_distribution<int> waitMicros(0, 20000);
  int last = 0;
  for (int round = 0; round < 12; ++round) {
    PreferenceStore::Close();  // no connection is carried across fork()
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block: its loop ends only by a signal, so it cannot run the
    // parent's checks or the teardown.
    if (child == 0) {
      alarm(30);  // never outlives a parent that failed to kill it
      PreferenceStore::Open(file);
      // Takes up the record left by earlier rounds, so the coin count keeps rising from round to
      // round and can be compared with last.
      manager.LoadSaveData();
      for (;;) {
        ++SaveData::i().coinCount;
        SaveData::i().isOffSE = !SaveData::i().isOffSE;
        manager.Save();
      }
    }
    // Until a record has been seen the wait starts at 20 ms and doubles each round, up to 20000 <<
    // 6 = 1.28 s, so a slow machine still gets one save done. After that the kill falls anywhere
    // within 20 ms.
    const int wait = last == 0 ? 20000 << std::min(round, 6) : waitMicros(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // The child must be gone before the parent opens the file, or it could still be writing. The
    // status then tells a kill from an exit of its own.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended on its own";

    ASSERT_TRUE(PreferenceStore::Open(file));
    const std::string stored = Stored();
    // A child killed before its first save leaves no record, and the round proves nothing.
    if (stored == "<absent>") continue;
    SaveData read;
    ASSERT_TRUE(JsonRecord::FromJsonOverwrite(stored, read)) << stored;
    EXPECT_EQ(JsonRecord::ToJson(read), stored) << "the stored record is in the compact form";
    // Equal is allowed, since a child may die before it saves anything new.
    EXPECT_GE(read.coinCount, last) << "a saved record was lost";
    last = read.coinCount;
  }
  // The first load stores the default count of 7 by itself, so only a higher count proves that a
  // save in the loop was completed.
  EXPECT_GT(last, 7) << "the saving process never completed a save";
}

TEST(DateTimeForJsonTest, CopiesTheSixFieldsBothWaysAndRefusesImpossibleDates) {
  using namespace std::chrono;
  // Local time without a time zone, so the result does not depend on the machine.
  const local_seconds when = local_days{2026y / December / 24} + hours{16} + minutes{5} + seconds{9};
  const DateTimeForJson record(when);
  EXPECT_EQ(JsonRecord::ToJson(record),
            R"({"year":2026,"month":12,"day":24,"hour":16,"minute":5,"second":9})");
  EXPECT_EQ(JsonRecord::FromJson<DateTimeForJson>(JsonRecord::ToJson(record)).DateTime(), when);

  const DateTimeForJson leap(local_days{2024y / February / 29});
  EXPECT_EQ(leap.DateTime(), local_days{2024y / February / 29});

  struct Bad {
    const char* json;
    const char* field;
  };
  // February 29 of 2025 has a day within 1 to 31, so it can be refused only by looking at month
  // and year together.
  for (const Bad& b :
       {Bad{R"({"year":2025,"month":2,"day":29})", "day"}, Bad{R"({"month":13})", "month"},
        Bad{R"({"hour":24})", "hour"}, Bad{R"({"day":0})", "day"}, Bad{R"({"second":-1})", "second"}}) {
    SCOPED_TRACE(b.json);
    // Outside the try block: parsing must accept the numbers, and the refusal is expected from
    // DateTime().
    const auto r = JsonRecord::FromJson<DateTimeForJson>(b.json);
    try {
      (void)r.DateTime();
      ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find(b.field), std::string::npos) << e.what();
    }
  }
}

}  // namespace
