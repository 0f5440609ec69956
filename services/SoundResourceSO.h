// The sound effect table; an effect is addressed by its position (0: the clear sound).
#pragma once

#include <vector>

#include "engine/reflect/SerializedFields.h"
#include "services/SingletonSettingsAsset.h"
#include "services/SoundResource.h"

class SoundResourceSO : public SingletonSettingsAsset<SoundResourceSO> {
 public:
  std::vector<SoundResource> resources;

  SCINDRA_FIELDS(SoundResourceSO, resources)
};
