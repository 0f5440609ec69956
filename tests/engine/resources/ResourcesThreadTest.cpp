/*
 * Six threads each load a settings asset and a text asset from a temporary folder, and the
 * pointers they get are compared once all have joined. The settings file itself names the note, so
 * the nested load is compared as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

struct SharedSettings {
  std::shared_ptr<TextAsset> note;
  int32_t level = 0;
  SCINDRA_FIELDS(SharedSettings, note, level)
};

// Threads loading the same paths at once all get the one shared asset.
TEST(ResourcesThreads, ConcurrentLoadsShareOneAsset) {
  Debug::SetConsoleEnabled(false);
  const Scindra::Testing::TempFolder folder;
  const fs::path& root = folder.Path();
  fs::create_directories(root / "SettingAssets");
  std::ofstream(root / "note.txt") << "shared";
  std::ofstream(root / "SettingAssets" / "SharedSettings.json") << R"({"note":"note","level":3})";
  Resources::SetRoot(root.string());

  constexpr int kThreads = 6;
  // Sized before the threads start, so each thread writes only to its own element and no lock is
  // needed.
  std::vector<std::shared_ptr<SharedSettings>> settings(kThreads);
  std::vector<std::shared_ptr<TextAsset>> notes(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      settings[t] = Resources::Load<SharedSettings>("SettingAssets/SharedSettings");
      notes[t] = Resources::Load<TextAsset>("note");
    });
  for (std::thread& th : threads) th.join();

  ASSERT_NE(settings[0], nullptr);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(settings[t], settings[0]);
    EXPECT_EQ(notes[t], notes[0]);
    // The "note" string in the JSON must yield the same object as a direct load of that path.
    EXPECT_EQ(settings[t]->note, notes[0]);
  }
  EXPECT_EQ(settings[0]->level, 3);
  Resources::SetRoot("");
}
