// Stage numbers and stage scenes.
//
// Two arrangements, chosen once by LoadStageOnAppLaunch:
//   multi-scene:  stage N is the scene with build index N; the last stage is the
//                 last scene of the build list;
//   single-scene: all play is in build index 1, and there is one stage.
// Build index 0 is the start scene (the kept UI root) and is never loaded as a stage.
//
// Stage numbers are clamped to 1 ... lastStageNum (below 1 gives 1 first, then
// above the last gives the last). The current stage is not saved: every launch
// starts at stage 1.
//
// Loads go through SceneManager and happen at the end of the frame. LoadNextStage
// raises the number only when the next stage's scene really loads: the number
// changes at the scene-load point of the frame, before sceneLoaded is raised, so
// everything that hears of the new scene reads the new number; a scene that fails
// to load (a bad file leaves the old scene in place) leaves the number where it
// was. A build list without a stage scene is an error at LoadStageOnAppLaunch,
// and no stage load is then requested (the start scene is never loaded twice).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class StageTransManager {
 public:
  static StageTransManager& i();

  // Sets up the arrangement; loads nothing. In multi-scene mode `lastStageNum` is
  // ignored and taken from the build list (its scene count minus 1).
  void LoadStageOnAppLaunch(bool isMultiScene, int32_t startStageNum, int32_t lastStageNum);

  int32_t CurrentStageNum() const { return currentStageNum; }
  // Stores `value` clamped to 1 ... lastStageNum.
  void SetCurrentStageNum(int32_t value);

  // Loads the next stage (the last stage again when playing the last one).
  void LoadNextStage();
  // Loads the current stage's scene again.
  void ReLoadStage();

  // One display text per stage, stage 1 first: "1  Stage1.scene.json" in
  // multi-scene mode (number, two spaces, the scene's file name), "1  " in
  // single-scene mode.
  std::vector<std::string> GetStageNames() const;

  // The highest stage number (0 before set-up or when the build list has no stage).
  int32_t LastStageNum() const { return lastStageNum; }
  bool IsMultiScene() const { return isMultiScene; }

 private:
  StageTransManager() = default;

  int32_t Clamp(int32_t value) const;
  int32_t BuildIndexOf(int32_t stageNum) const;
  // Requests the load of `stageNum`'s scene; with `advance`, the number becomes
  // `stageNum` once the load has happened.
  void RequestLoad(int32_t stageNum, bool advance);
  void EnsureHooks();
  void BeforeSceneLoad();
  void AfterSceneLoad();

  int32_t currentStageNum = 1;
  int32_t lastStageNum = 0;
  bool isMultiScene = false;

  struct Advance {
    int32_t stageNum = 0;     // the number once the scene has loaded
    int32_t buildIndex = 0;   // the scene that must load
    int32_t previousNum = 0;  // the number to go back to when it does not
    int sceneBefore = 0;      // the active scene before the load (its handle)
    bool applied = false;     // the number was raised at this frame's load point
  };
  std::optional<Advance> advance_;
  int32_t beforeHook_ = 0;
  int32_t afterHook_ = 0;
};
