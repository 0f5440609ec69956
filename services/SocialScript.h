// Reports every activation of the app (the start, and each return to the
// foreground) to the social network's SDK, initialising the SDK first when needed.
// Place it under the kept UI root, or it is gone after the first stage load and
// hears no resume.
//
// A resume that arrives while an initialisation is still running starts no second
// one: the activation reported when that initialisation completes stands for it,
// so one start is never counted as two activations.
//
// Main thread only.
#pragma once

#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class SocialScript : public Script {
 public:
  void Awake() override;
  void OnApplicationPause(bool pauseStatus) override;

  SCINDRA_FIELDS(SocialScript)
};
