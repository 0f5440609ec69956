/*
 * Four threads write and save through the one static store at the same time. Once they are joined,
 * the store is opened again on the same path and each key is checked against its last written
 * value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

// Writers on several threads, each on its own keys, saving as they go: every value
// written last is in the file afterwards.
TEST(PreferenceStoreThreads, ConcurrentWritersAndSavesLoseNothing) {
  Debug::SetConsoleEnabled(false);
  const Scindra::Testing::TempFolder folder;
  const std::string path = (folder / "prefs.sqlite3").string();
  ASSERT_TRUE(PreferenceStore::Open(path));

  constexpr int kThreads = 4;
  constexpr int kWrites = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 1; i <= kWrites; ++i) {
        // Thread number plus i % 10 gives each thread ten keys of its own, each overwritten 20
        // times, so the immediate read back cannot meet another thread's value.
        const std::string key = "t" + std::to_string(t) + "k" + std::to_string(i % 10);
        PreferenceStore::SetInt(key, i);
        EXPECT_EQ(PreferenceStore::GetInt(key), i);
        if (i % 20 == 0) {
          EXPECT_TRUE(PreferenceStore::Save());
        }
      }
    });
  for (std::thread& th : threads) th.join();

  ASSERT_TRUE(PreferenceStore::Open(path));
  // The last i with i % 10 == k wins: k = 3 ends at 193, k = 0 at 200.
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(PreferenceStore::GetInt("t" + std::to_string(t) + "k" + std::to_string(k)),
                kWrites - 10 + (k == 0 ? 10 : k));
  PreferenceStore::Close();
}
