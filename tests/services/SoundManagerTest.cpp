/*
 * Covers how the single sound player comes to exist, by Init or by the first scene load, and when
 * PlayOneShot makes a sound. Nothing has to be heard: the tests read the clip names that the audio
 * layer records, along with the log. The player is reached through SoundManager::i, which stays
 * empty when its template cannot be loaded.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "services/SaveData.h"
#include "services/SoundManager.h"
#include "services/SoundResourceSO.h"
#include "tests/services/ServiceTestSupport.h"

using namespace services_test;

namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  // The played-clip record outlives a single test, so it is cleared here as well as in TearDown.
  // Silent mode still fills the record.
  void SetUp() override {
    ResetServices("");
    Audio::SetSilent(true);
    Audio::ClearRecord();
  }
  void TearDown() override {
    Engine::Reset();
    Resources::SetRoot("");
    Audio::ClearRecord();
  }

  // Returns only the clip names, in the order of the record, so a test can compare the whole list
  // at once.
  static std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& p : Audio::PlayedClips()) names.push_back(p.clip);
    return names;
  }

  TempDir dir;
};

TEST_F(SoundManagerTest, StartUpMakesOneKeptSoundPlayerThatPlaysTheClearSound) {
  LogCapture log;
  SoundManager::Init();
  EXPECT_EQ(log.Count("Created SoundManager"), 1);
  ASSERT_TRUE(SoundManager::i);
  EXPECT_TRUE(SoundManager::i->audioSource);
  SoundManager::Init();  // once per run
  EXPECT_EQ(log.Count("Created SoundManager"), 1);
  EXPECT_EQ(Object::FindObjectsOfType<SoundManager>().size(), 1u);

  // It survives a scene load.
  SceneManager::LoadSceneFileImmediate(
      dir.Write("Stage.scene.json", R"({"objects": [{"id": 1, "name": "Prop"}]})"));
  // The handle is tested again after the load because it would be empty if the player had gone
  // with the old scene.
  ASSERT_TRUE(SoundManager::i);
  SoundManager::i->PlayOneShot(0);
  // Comparing the full list also shows that neither Init nor the scene load played anything.
  EXPECT_EQ(Played(), std::vector<std::string>{"Clear"});
}

TEST_F(SoundManagerTest, TheFirstSceneLoadOfARunMakesTheSoundPlayer) {
  LogCapture log;
  // Init is not called in this test, so the player can only come from the scene load itself.
  SceneManager::LoadSceneFileImmediate(
      dir.Write("Start.scene.json", R"({"objects": [{"id": 1, "name": "UIRoot"}]})"));
  EXPECT_TRUE(SoundManager::i);
  SceneManager::LoadSceneFileImmediate(
      dir.Write("Stage.scene.json", R"({"objects": [{"id": 1, "name": "Prop"}]})"));
  EXPECT_EQ(log.Count("Created SoundManager"), 1);
  EXPECT_EQ(Object::FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST_F(SoundManagerTest, PlayOneShotPlaysOnlyAnExistingClipWithSoundOn) {
  // The root changes before Init and before the first use of the sound table, so both the template
  // and the table come from the scratch folder. The table has entries 0 and 1, which makes index 2
  // the first one past the end.
  Resources::SetRoot(dir.path());
  dir.Write("System/SoundManager.prefab.json",
            R"({"objects": [{"id": 1, "name": "SoundManager", "components": [
    {"type": "AudioSource"}, {"type": "SoundManager", "fields": {"audioSource": {"object": 1, "type": "AudioSource"}}}]}]})");
  std::filesystem::create_directories(dir / "Sounds");
  // "Sounds/Tap" is looked up under the scratch root, so a real clip is copied there. copy_file
  // does not create parent folders, hence the line before it.
  std::filesystem::copy_file(Resources::DefaultRoot() + "/Sounds/Tap.wav", dir / "Sounds/Tap.wav");
  dir.Write("SettingAssets/SoundResourceSO.json", R"({"resources": [
    {"audioClip": "Sounds/Tap", "name": "tap"}, {"audioClip": null, "name": "no clip"}]})");
  SoundManager::Init();
  ASSERT_TRUE(SoundManager::i);
  SoundManager& sound = *SoundManager::i;

  struct Case {
    const char* what;
    bool isOffSE;
    int32_t index;
    bool plays;
  };
  // The first three cases go on, off and on with the same player, so the switch has to be read at
  // each call and not once at start-up.
  const Case cases[] = {
      {"first entry", false, 0, true},
      {"sound switched off", true, 0, false},
      {"switched on again", false, 0, true},
      {"negative index", false, -1, false},
      {"index past the end", false, 2, false},
      {"entry without a clip", false, 1, false},
      {"far past the end", false, INT32_MAX, false},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing per case makes the count belong to this one call.
    Audio::ClearRecord();
    SaveData::i().isOffSE = c.isOffSE;
    sound.PlayOneShot(c.index);
    EXPECT_EQ(Played().size(), c.plays ? 1u : 0u);
  }
  EXPECT_TRUE(log.Entries().empty()) << "a guarded call reports nothing";
}

TEST_F(SoundManagerTest, WithoutTheTemplateOrTheSoundTableTheGameRunsSilent) {
  Resources::SetRoot(dir.path());
  LogCapture log;
  SoundManager::Init();
  EXPECT_FALSE(SoundManager::i);
  int errors = 0;
  for (const auto& e : log.Entries()) errors += e.level == LogLevel::Error;
  EXPECT_GE(errors, 1);
  EXPECT_EQ(log.Count("Created SoundManager"), 0);

  // A template without the sound table: it plays nothing and says so once.
  dir.Write("System/SoundManager.prefab.json",
            R"({"objects": [{"id": 1, "name": "SoundManager", "components": [
    {"type": "AudioSource"}, {"type": "SoundManager", "fields": {"audioSource": {"object": 1, "type": "AudioSource"}}}]}]})");
  // A failed Init does not use up the one creation per run: now that the template exists, the
  // second call makes the player.
  SoundManager::Init();
  ASSERT_TRUE(SoundManager::i);
  // Drops what was logged during start-up, so the count below covers just the two PlayOneShot
  // calls.
  log.Clear();
  SoundManager::i->PlayOneShot(0);
  SoundManager::i->PlayOneShot(0);
  EXPECT_TRUE(Played().empty());
  EXPECT_EQ(log.Count("SettingAssets/SoundResourceSO not found"), 1);
}

TEST_F(SoundManagerTest, APlayerWithoutAnAudioSourceSaysSoOnce) {
  auto go = GameObject::Create("Bare");
  // A component added by hand has no audioSource, since no template fills the field.
  auto sound = go->AddComponent<SoundManager>();
  LogCapture log;
  sound->PlayOneShot(0);
  sound->PlayOneShot(0);
  EXPECT_TRUE(Played().empty());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].text.find("no audio source"), std::string::npos);
}

}  // namespace
