// The base of the game's settings assets: one asset per class, loaded on first use
// from the resources at "SettingAssets/" followed by the class name
// ("SettingAssets/DebugSettingSO" is SettingAssets/DebugSettingSO.json).
//
//   class SoundResourceSO : public SingletonSettingsAsset<SoundResourceSO> { ... SCINDRA_FIELDS(...) };
//   SoundResourceSO::Instance()->resources
//
// A missing file is logged as an error ("SettingAssets/SoundResourceSO not found"), a
// malformed one by the resources with its file name and problem; either way the
// asset's defaults (a default-constructed T, enabled as a loaded one would be) stand
// in, so callers always get an asset, and the error is logged once, not at every
// access. The asset stays cached for the process; Engine::Reset forgets it (tests),
// and the next access loads the file again.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Debug.h"
#include "engine/resources/Resources.h"

template <class T>
class SingletonSettingsAsset {
 public:
  // The asset of class T; never null.
  static T* Instance() {
    if (m_Instance) return m_Instance.get();
    const std::string path = "SettingAssets/" + std::string(T::kSerializedTypeName);
    std::filesystem::path file;
    std::string normalised;
    std::string message;
    if (Resources::FindFile(path, {".json"}, file, normalised, message) == Resources::Lookup::Missing) {
      Debug::LogError(path + " not found");
    } else {
      m_Instance = Resources::Load<T>(path);  // a malformed file: logged there, nullptr
    }
    if (!m_Instance) {
      m_Instance = std::make_shared<T>();
      if constexpr (requires(T & t) { t.OnEnable(); }) m_Instance->OnEnable();
    }
    ForgetOnEngineReset();
    return m_Instance.get();
  }

 protected:
  SingletonSettingsAsset() = default;

 private:
  static void ForgetOnEngineReset() {
    if (resetHook_ != 0 && Engine::HasHook(resetHook_)) return;
    FrameHook hook;
    hook.phase = FramePhase::EndOfFrame;
    hook.name = std::string("settings asset ") + std::string(T::kSerializedTypeName);
    hook.run = [] {};
    hook.reset = [] { m_Instance.reset(); };
    resetHook_ = Engine::AddHook(std::move(hook));
  }

  inline static std::shared_ptr<T> m_Instance;
  inline static Engine::HookId resetHook_ = 0;
};
