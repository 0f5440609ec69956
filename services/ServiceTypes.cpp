#include "services/ServiceTypes.h"

#include "engine/core/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "services/SaveDataManager.h"
#include "services/SocialScript.h"
#include "services/SoundManager.h"

void RegisterServiceTypes() {
  ComponentRegistry::Register<SaveDataManager>();
  ComponentRegistry::Register<SoundManager>();
  ComponentRegistry::Register<SocialScript>();
  // The sound player is made once per run, right after the first scene has loaded.
  Application::AddAfterFirstSceneLoadHook("SoundManager.Init", &SoundManager::Init);
}
