// Debug switches for development builds: a longer wait on the Clear and Failed
// screens, a hidden game canvas, hidden confetti. The debug screen may change them
// at run time; nothing writes them back to the file. A running game always starts
// with the production values (all false), whatever the file holds.
#pragma once

#include <string>

#include "engine/reflect/SerializedFields.h"
#include "services/SingletonSettingsAsset.h"

class DebugSettingSO : public SingletonSettingsAsset<DebugSettingSO> {
 public:
  // The labels shown to authors beside the switches.
  struct Labels {
    static constexpr const char* isDelayScreenTrans = "クリア失敗画面の遅延表示(3秒)";
    static constexpr const char* hideGameCanvas = "ゲーム画面のUI非表示";
    static constexpr const char* hideConfetti = "クリア画面の紙吹雪非表示";
  };

  // A note for developers; nothing reads it.
  std::string document =
      "Variables for development and debugging.\n"
      "This file is not kept under version control, so change its values freely.\n"
      "Builds must be made with the production values.\n"
      "The production values are put in place whenever the asset is enabled.\n"
      "Showing these switches on the debug screen is optional.";
  bool isDelayScreenTrans = false;  // the Clear and Failed screens wait longer (3 s)
  bool hideGameCanvas = false;      // the game screen's canvas is hidden after each scene load
  bool hideConfetti = false;        // the Clear screen shows no confetti

  // Runs when the asset is loaded: outside an authoring editor (always, here) the
  // switches take their production values.
  void OnEnable();
  // An author's reset of the asset to its defaults.
  void Reset();

  // Developer operations: switch everything off; erase the whole preference store
  // (the save record with it), which makes the next launch a first launch.
  void OnClickResetButton();
  void OnClickDeleteSaveDataButton();

  SCINDRA_FIELDS(DebugSettingSO, document, isDelayScreenTrans, hideGameCanvas, hideConfetti)
};
