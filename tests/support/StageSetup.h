// Set-up of the stages shared by their tests and benchmarks (no GoogleTest
// in here).
#pragma once

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/resources/Resources.h"
#include "engine/scene/AssetResolver.h"
#include "stage/StageTypes.h"
#include "ui/Variables.h"

namespace Scindra::Testing {

// On a fresh engine: silent audio, the engine's and the stage module's
// types, the resources below `assets`/Resources with nothing cached from
// before, and the screen state back at Game.
inline void PrepareStages(const std::filesystem::path& assets) {
  Audio::SetSilent(true);
  RegisterEngineTypes();
  RegisterStageTypes();
  Resources::SetRoot((assets / "Resources").string());
  AssetResolver::Default().ClearCache();
  Variables::screenState = ScreenState::Game;
}

}  // namespace Scindra::Testing
