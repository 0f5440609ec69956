// One entry of the vibration table: a system sound identifier and a label for authors.
#pragma once

#include <cstdint>
#include <string>

#include "engine/reflect/SerializedFields.h"

class SystemSound {
 public:
  int32_t systemSoundID = 0;
  std::string name;

  SCINDRA_FIELDS(SystemSound, systemSoundID, name)
};
