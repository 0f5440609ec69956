/*
 * Exercises the settings singletons that load from the resources root: the shipped assets first,
 * then files written to a scratch folder, then absent and malformed ones. An instance, once
 * obtained, is kept until Engine::Reset, failed loads included, so a test that brings its own
 * files must call SetRoot before its first Instance() call for that type. The last test follows
 * the delete button on through the preference store to the manager that writes a fresh save.
 */
#include <gtest/gtest.h>

#include "services/DebugSettingSO.h"
#include "services/SaveDataManager.h"
#include "services/SoundResourceSO.h"
#include "services/StageSettingSO.h"
#include "services/TemplatePropertySO.h"
#include "services/VibrateSettingSO.h"
#include "tests/services/ServiceTestSupport.h"

using namespace services_test;

namespace {

class SettingsAssetTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetServices(""); }  // the game's own resources
  // The reset drops the instances this test loaded, so the next test reads from its own root. The
  // root is process-wide and is put back by hand.
  void TearDown() override {
    Engine::Reset();
    Resources::SetRoot("");
  }
  TempDir dir;
};

TEST_F(SettingsAssetTest, TheShippedAssetsLoadWithTheirContent) {
  LogCapture log;
  const auto& sounds = SoundResourceSO::Instance()->resources;
  // This must stop the test on failure, because sounds[0] is indexed right after it.
  ASSERT_GE(sounds.size(), 1u);
  ASSERT_TRUE(sounds[0].audioClip) << "the clear sound";
  EXPECT_EQ(sounds[0].audioClip->name, "Clear");
  EXPECT_GT(sounds[0].audioClip->length(), 0.3f);
  for (const SoundResource& s : sounds) EXPECT_TRUE(s.audioClip) << s.name;
  EXPECT_GE(VibrateSettingSO::Instance()->systemSounds.size(), 1u) << "Play(0) must be able to pulse";
  EXPECT_FALSE(StageSettingSO::Instance()->stageDatas.empty());
  EXPECT_FALSE(TemplatePropertySO::Instance()->Version().empty());
  EXPECT_FALSE(TemplatePropertySO::Instance()->DocumentURL_socialSDK().empty());
  const DebugSettingSO* debug = DebugSettingSO::Instance();
  EXPECT_FALSE(debug->isDelayScreenTrans || debug->hideGameCanvas || debug->hideConfetti);
  // The streamed message is evaluated only when the expectation fails, so front() is not reached
  // on an empty list.
  EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
  EXPECT_EQ(SoundResourceSO::Instance(), SoundResourceSO::Instance()) << "loaded once";
}

TEST_F(SettingsAssetTest, DebugSwitchesStartOffWhateverTheFileSaysAndRunTimeChangesLast) {
  Resources::SetRoot(dir.path());
  // All three switches are true in the file, so the false values below cannot come from it. The
  // document text shows that the file was read at all.
  dir.Write(
      "SettingAssets/DebugSettingSO.json",
      R"({"document": "note", "isDelayScreenTrans": true, "hideGameCanvas": true, "hideConfetti": true})");
  DebugSettingSO* debug = DebugSettingSO::Instance();
  EXPECT_EQ(debug->document, "note");
  EXPECT_FALSE(debug->isDelayScreenTrans || debug->hideGameCanvas || debug->hideConfetti);

  debug->hideConfetti = true;  // the debug screen's toggle
  // The instance has to survive this call. If it were dropped and loaded again, the switch would
  // be back to false.
  Resources::UnloadUnusedAssets();
  EXPECT_TRUE(DebugSettingSO::Instance()->hideConfetti) << "a run-time change lasts for the run";
  debug->isDelayScreenTrans = true;
  debug->OnClickResetButton();
  EXPECT_FALSE(debug->isDelayScreenTrans || debug->hideConfetti);
}

TEST_F(SettingsAssetTest, AMissingOrMalformedAssetIsLoggedOnceAndItsDefaultsStandIn) {
  Resources::SetRoot(dir.path());
  // This file is valid JSON with text in systemSoundID, where the loader rejects it. The next one
  // is cut off in the middle, so it fails as JSON. The other two assets are not written at all,
  // which gives three kinds of failure.
  dir.Write("SettingAssets/VibrateSettingSO.json", R"({"systemSounds": [{"systemSoundID": "loud"}]})");
  dir.Write("SettingAssets/StageSettingSO.json", R"({"stageDatas": [)");
  LogCapture log;
  // Three rounds over four assets make twelve accesses but only four log entries. Their order is
  // the order of access in the first round, which the indexes below rely on.
  for (int access = 0; access < 3; ++access) {
    EXPECT_TRUE(SoundResourceSO::Instance()->resources.empty());
    EXPECT_TRUE(VibrateSettingSO::Instance()->systemSounds.empty());
    EXPECT_TRUE(StageSettingSO::Instance()->stageDatas.empty());
    EXPECT_FALSE(DebugSettingSO::Instance()->hideGameCanvas);
  }
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].text, "SettingAssets/SoundResourceSO not found");
  EXPECT_NE(entries[1].text.find("VibrateSettingSO.json"), std::string::npos) << entries[1].text;
  EXPECT_NE(entries[1].text.find("systemSoundID"), std::string::npos) << entries[1].text;
  EXPECT_NE(entries[2].text.find("StageSettingSO.json"), std::string::npos) << entries[2].text;
  EXPECT_EQ(entries[3].text, "SettingAssets/DebugSettingSO not found");
  for (const auto& e : entries) EXPECT_EQ(e.level, LogLevel::Error) << e.text;

  // Once the file is there, the next run (here: after Engine::Reset) reads it.
  dir.Write("SettingAssets/SoundResourceSO.json", R"({"resources": [{"audioClip": null, "name": "empty"}]})");
  // Without this reset the empty defaults from the failed load would still be returned. The entry
  // read afterwards has a null clip and still counts, hence size 1.
  Engine::Reset();
  EXPECT_EQ(SoundResourceSO::Instance()->resources.size(), 1u);
}

TEST_F(SettingsAssetTest, StageDataIsLabelledByItsPositionInTheLoadedTable) {
  // The list must be bound by reference. In a copied list the entries would no longer belong to
  // the loaded table, and their labels would be "stage 0" like the copy's below.
  const auto& list = StageSettingSO::Instance()->stageDatas;
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].stageNum(), "stage 1");
  EXPECT_EQ(list[1].stageNum(), "stage 2");
  const StageData copy = list[0];  // equal content, but not an entry of the table
  EXPECT_EQ(copy.stageNum(), "stage 0");
  EXPECT_EQ(StageData{}.data, "ここはゲームの設計によって任意に変更(csvなど)");
}

TEST_F(SettingsAssetTest, DeletingTheSaveDataMakesTheNextLaunchAFirstLaunch) {
  // Each stored value differs from the default save, so the final comparison cannot pass on
  // leftovers of this record.
  PreferenceStore::SetString("save", R"({"isOffSE":true,"isOffVibration":true,"coinCount":9})");
  PreferenceStore::SetInt("other", 1);
  ASSERT_TRUE(PreferenceStore::Save());
  LogCapture log;
  DebugSettingSO::Instance()->OnClickDeleteSaveDataButton();
  EXPECT_EQ(log.Count("セーブデータを削除しました。"), 1);
  EXPECT_FALSE(PreferenceStore::HasKey("save"));
  EXPECT_FALSE(PreferenceStore::HasKey("other"));

  auto go = GameObject::Create("SaveDataManager");
  auto manager = go->AddComponent<SaveDataManager>();
  // No scene file fills this field here, so it is set by hand before LoadSaveData. With the "save"
  // key gone, the load takes this default and writes it back to the store.
  manager->defaultSaveDataJson = Resources::Load<TextAsset>("System/DefaultSaveData");
  manager->LoadSaveData();
  EXPECT_EQ(PreferenceStore::GetString("save"), R"({"isOffSE":false,"isOffVibration":false,"coinCount":0})");
}

}  // namespace
