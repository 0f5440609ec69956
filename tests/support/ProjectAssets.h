// Set-up shared by the tests and the benchmarks (no GoogleTest in here): the
// shipped project's assets as the program uses them.
#pragma once

#include <filesystem>

#include "engine/resources/Resources.h"
#include "engine/scene/ObjectTemplates.h"
#include "engine/scene/ProjectSettings.h"

namespace Scindra::Testing {

// The project below `assets` as a run of the program sees it: its layer
// table (ProjectSettings.json), its resources (Resources/) and object
// templates loaded from those resources.
inline void UseProjectAssets(const std::filesystem::path& assets) {
  ProjectSettings::Load((assets / "ProjectSettings.json").string());
  Resources::SetRoot((assets / "Resources").string());
  ObjectTemplates::InstallResourcesLoader();
}

}  // namespace Scindra::Testing
