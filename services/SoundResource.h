// One entry of the sound effect table: a clip and a label for authors.
#pragma once

#include <memory>
#include <string>

#include "engine/reflect/SerializedFields.h"
#include "engine/resources/AudioClip.h"

class SoundResource {
 public:
  std::shared_ptr<AudioClip> audioClip;  // "Sounds/Clear" in the file; may be empty
  std::string name;

  SCINDRA_FIELDS(SoundResource, audioClip, name)
};
