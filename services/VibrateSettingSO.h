// The vibration table; VibrateManager::Play(index) pulses only for an index that
// addresses an entry.
#pragma once

#include <vector>

#include "engine/reflect/SerializedFields.h"
#include "services/SingletonSettingsAsset.h"
#include "services/SystemSound.h"

class VibrateSettingSO : public SingletonSettingsAsset<VibrateSettingSO> {
 public:
  std::vector<SystemSound> systemSounds;

  SCINDRA_FIELDS(VibrateSettingSO, systemSounds)
};
