// Per-stage data, one entry per stage. Nothing in the game reads it yet.
#pragma once

#include <vector>

#include "engine/reflect/SerializedFields.h"
#include "services/SingletonSettingsAsset.h"
#include "services/StageData.h"

class StageSettingSO : public SingletonSettingsAsset<StageSettingSO> {
 public:
  std::vector<StageData> stageDatas;

  SCINDRA_FIELDS(StageSettingSO, stageDatas)
};
