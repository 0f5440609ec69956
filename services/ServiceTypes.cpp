#include "services/ServiceTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "services/SaveDataManager.h"
#include "services/SocialScript.h"
#include "services/SoundManager.h"

void RegisterServiceTypes() {
  ComponentRegistry::Register<SaveDataManager>();
  ComponentRegistry::Register<SoundManager>();
  ComponentRegistry::Register<SocialScript>();
}
