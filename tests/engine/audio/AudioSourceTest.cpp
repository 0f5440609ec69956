/*
 * Runs each AudioSource test twice, once with an audio device opened through SDL and once in
 * silent mode, and expects the same playback results from both. The tests judge playback by the
 * list of played clips and by isPlaying, not by sound. Audio settings are shared by the whole
 * process, so the fixture sets the mode before each test and shuts audio down after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace {

// The samples hold a constant level; 2 s at this rate makes 16000 of them.
std::shared_ptr<AudioClip> Beep(const char* name, float seconds) {
  const int rate = 8000;
  std::vector<float> data(static_cast<size_t>(seconds * rate), 0.25f);
  return std::make_shared<AudioClip>(name, std::move(data), 1, rate);
}

class AudioSourceTest : public ::testing::TestWithParam<bool> {
 protected:
  // The final 0 passed to setenv keeps a driver already chosen in the environment.
  void SetUp() override {
    // The dummy driver opens without hardware; the silent mode opens nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Debug::SetConsoleEnabled(false);
    Engine::Reset();
    Audio::SetSilent(GetParam());
    speaker = GameObject::Create("Speaker");
    source = speaker->AddComponent<AudioSource>();
  }
  void TearDown() override {
    Engine::Reset();
    Audio::Shutdown();
  }
  Handle<GameObject> speaker;
  Handle<AudioSource> source;
};

TEST_P(AudioSourceTest, OneShotsOverlapAndAreRecorded) {
  Engine::Frame(1 / 60.f);
  source->volume = 0.5f;
  source->PlayOneShot(Beep("clear", 2.0f));
  source->PlayOneShot(Beep("coin", 2.0f), 0.5f);
  // The recorded volume is the source's volume times the call's scale: 0.5 * 1 and 0.5 * 0.5. The
  // leading 1 is the frame count after the single step above.
  const std::vector<Audio::Played> expected = {{1, "clear", "Speaker", 0.5f}, {1, "coin", "Speaker", 0.25f}};
  EXPECT_EQ(Audio::PlayedClips(), expected);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Audio::deviceOpen(), !GetParam());
}

TEST_P(AudioSourceTest, PlayReplacesWhatPlayStartedButNotOneShots) {
  source->PlayOneShot(Beep("shot", 5.0f));
  source->clip = Beep("music", 5.0f);
  source->Play();
  source->Play();
  source->Stop();
  EXPECT_TRUE(source->isPlaying());  // the one-shot goes on
  // The second Play replaces the first but is still recorded, which with the one-shot makes three.
  EXPECT_EQ(Audio::PlayedClips().size(), 3u);
}

TEST_P(AudioSourceTest, NothingPlaysWithoutAClipOrOnADisabledSource) {
  LogCapture log;
  source->PlayOneShot(nullptr);
  source->Play();
  source->SetEnabled(false);
  source->PlayOneShot(Beep("x", 0.1f));
  EXPECT_TRUE(Audio::PlayedClips().empty());
  EXPECT_FALSE(source->isPlaying());
  // One entry for each refused call: a null one-shot, Play with no clip set, and a valid clip on a
  // disabled source.
  EXPECT_EQ(log.Entries().size(), 3u);
}

// The 10 s clip is still running when its object goes, and the record of it outlives the source.
TEST_P(AudioSourceTest, DestroyingAPlayingSourceIsSafe) {
  source->PlayOneShot(Beep("long", 10.0f));
  Object::DestroyImmediate(speaker);
  EXPECT_FALSE(source.IsValid());
  Engine::Frame(1 / 60.f);
  EXPECT_EQ(Audio::PlayedClips().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DeviceAndSilent, AudioSourceTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Silent" : "Device"; });

}  // namespace
