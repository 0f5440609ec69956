// Set-up of the screens shared by their tests and benchmarks (no GoogleTest
// in here): what a launch of the program does, up to the first scene, over
// the stage stand-ins of tests/ui/scenes.
#pragma once

#include <filesystem>
#include <string>

#include "engine/builtin/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/log/Debug.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "services/SaveData.h"
#include "services/ServiceTypes.h"
#include "tests/support/ProjectAssets.h"
#include "ui/ScreenTypes.h"
#include "ui/Variables.h"

namespace Scindra::Testing {

// A fresh engine with the log off the console, the screen state and the save
// data as at process start, the project below `assets`, the engine's, the
// services' and the screens' types, and the build list: 0 the real start
// scene, 1 "StandIn.scene.json" (a camera and a floor), 2
// "StandInWithDispatcher.scene.json" (with its own UI event dispatcher and a
// second camera), both below `standInScenes`. The preference store is left
// as it is.
inline void StartScreens(const std::filesystem::path& assets, const std::string& standInScenes) {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  Variables::screenState = ScreenState::Game;
  SaveData::i() = SaveData{};
  UseProjectAssets(assets);
  RegisterEngineTypes();
  RegisterServiceTypes();
  RegisterScreenTypes();
  SceneManager::SetBuildList(BuildList({(assets / "Scenes" / "Start.scene.json").string(),
                                        "StandIn.scene.json", "StandInWithDispatcher.scene.json"},
                                       standInScenes));
}

}  // namespace Scindra::Testing
