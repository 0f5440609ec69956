#include "services/StageTransManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/log/Debug.h"
#include "engine/scene/SceneManager.h"

namespace {

// Around the scene manager's own load point (order 0) in the SceneLoad phase.
constexpr int kBeforeLoadOrder = -100;
constexpr int kAfterLoadOrder = 100;

}  // namespace

StageTransManager& StageTransManager::i() {
  static StageTransManager* instance = new StageTransManager();
  return *instance;
}

int32_t StageTransManager::Clamp(int32_t value) const {
  if (value < 1) return 1;
  if (value > lastStageNum) return lastStageNum;
  return value;
}

int32_t StageTransManager::BuildIndexOf(int32_t stageNum) const { return isMultiScene ? stageNum : 1; }

void StageTransManager::LoadStageOnAppLaunch(bool multiScene, int32_t startStageNum, int32_t lastStage) {
  isMultiScene = multiScene;
  advance_.reset();
  const int32_t sceneCount = SceneManager::sceneCountInBuildSettings();
  lastStageNum = isMultiScene ? sceneCount - 1 : lastStage;
  if (lastStageNum < 1) {
    // Clamping would give stage 0, whose scene is the start scene: loading it again
    // would make a second UI root. Refuse every stage load instead.
    lastStageNum = 0;
    currentStageNum = 1;
    if (isMultiScene) {
      Debug::LogError("The build list has no stage scene (" + std::to_string(sceneCount) +
                      " scene(s); build index 0 is the start scene): no stage can be loaded");
    } else {
      Debug::LogError("Single-scene play needs a last stage number of 1 or more, got " +
                      std::to_string(lastStage) + ": no stage can be loaded");
    }
    return;
  }
  if (!isMultiScene && sceneCount < 2) {
    Debug::LogError("Single-scene play loads build index 1, but the build list has " +
                    std::to_string(sceneCount) + " scene(s)");
  }
  currentStageNum = Clamp(startStageNum);
}

void StageTransManager::SetCurrentStageNum(int32_t value) {
  // Without stages the clamp would give 0; stage 1 stays the (unloadable) current one.
  currentStageNum = lastStageNum < 1 ? 1 : Clamp(value);
}

void StageTransManager::LoadNextStage() {
  if (lastStageNum < 1) {
    Debug::LogError("No stage to load: the build list has no stage scene");
    return;
  }
  RequestLoad(Clamp(currentStageNum + 1), /*advance=*/true);
}

void StageTransManager::ReLoadStage() {
  if (lastStageNum < 1) {
    Debug::LogError("No stage to load: the build list has no stage scene");
    return;
  }
  RequestLoad(currentStageNum, /*advance=*/false);
}

void StageTransManager::RequestLoad(int32_t stageNum, bool advance) {
  // A later request replaces an earlier one, as the scene manager's last request wins.
  advance_.reset();
  const int32_t buildIndex = BuildIndexOf(stageNum);
  SceneManager::LoadScene(buildIndex);  // logs and requests nothing for an index outside the list
  if (!advance || !SceneManager::loadPending()) return;
  if (stageNum == currentStageNum) return;  // the last stage again: nothing to raise
  EnsureHooks();
  Advance next;
  next.stageNum = stageNum;
  next.buildIndex = buildIndex;
  advance_ = next;
}

void StageTransManager::EnsureHooks() {
  // Hooks outlive Engine::Reset but not Engine::ClearHooks: check and add again.
  if (beforeHook_ == 0 || !Engine::HasHook(beforeHook_)) {
    FrameHook hook;
    hook.phase = FramePhase::SceneLoad;
    hook.name = "stage number before scene load";
    hook.order = kBeforeLoadOrder;
    hook.run = [] { StageTransManager::i().BeforeSceneLoad(); };
    hook.reset = [] { StageTransManager::i().advance_.reset(); };
    beforeHook_ = Engine::AddHook(std::move(hook));
  }
  if (afterHook_ == 0 || !Engine::HasHook(afterHook_)) {
    afterHook_ = Engine::AddHook(
        FramePhase::SceneLoad, "stage number after scene load",
        [] { StageTransManager::i().AfterSceneLoad(); }, kAfterLoadOrder);
  }
}

void StageTransManager::BeforeSceneLoad() {
  if (!advance_ || advance_->applied) return;
  advance_->previousNum = currentStageNum;
  advance_->sceneBefore = SceneManager::GetActiveScene().handle;
  advance_->applied = true;
  // Raised now, so that the receivers of sceneLoaded read the new stage's number.
  currentStageNum = advance_->stageNum;
}

void StageTransManager::AfterSceneLoad() {
  if (!advance_ || !advance_->applied) return;  // asked for during this load: next frame
  const Advance done = *advance_;
  advance_.reset();
  const Scene active = SceneManager::GetActiveScene();
  if (active.handle != done.sceneBefore && active.buildIndex == done.buildIndex) return;
  currentStageNum = done.previousNum;
  Debug::LogWarning("Stage " + std::to_string(done.stageNum) + " (build index " +
                    std::to_string(done.buildIndex) + ") did not load; the stage stays " +
                    std::to_string(currentStageNum));
}

std::vector<std::string> StageTransManager::GetStageNames() const {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(std::max(lastStageNum, 0)));
  for (int32_t n = 1; n <= lastStageNum; ++n) {
    std::string text = std::to_string(n) + "  ";
    if (isMultiScene)
      text += std::filesystem::path(SceneUtility::GetScenePathByBuildIndex(n)).filename().string();
    names.push_back(std::move(text));
  }
  return names;
}
