/*
 * Creates the sound player from its template and plays table entries through its audio source.
 * Awake() publishes the instance in `i`, which Init() tests first so that a repeated call makes no
 * second player. PlayOneShot() reads the mute switch and the table afresh on every call, so a
 * change to either counts from the next effect.
 */
#include "services/SoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/Debug.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ObjectTemplates.h"
#include "services/SaveData.h"
#include "services/SoundResourceSO.h"

namespace {

constexpr const char* kTemplatePath = "System/SoundManager";

}  // namespace

Handle<SoundManager> SoundManager::i;

void SoundManager::Awake() { i = Handle<SoundManager>(this); }

void SoundManager::Init() {
  if (i) return;
  const Handle<GameObject> prefab = ObjectTemplates::TryLoad(kTemplatePath);  // logs why when it fails
  if (!prefab) {
    Debug::LogError(std::string("No sound player: the template \"") + kTemplatePath +
                    "\" could not be loaded; the game runs without sound");
    return;
  }
  // Checked on the template before instantiating, so that a wrong one leaves no useless object
  // kept across scenes.
  if (!prefab->GetComponent<SoundManager>()) {
    Debug::LogError(std::string("No sound player: the template \"") + kTemplatePath +
                    "\" has no SoundManager; the game runs without sound");
    return;
  }
  const Handle<GameObject> player = Object::Instantiate(prefab, Vector3(0, 0, 0), Quaternion::identity());
  Object::DontDestroyOnLoad(player);
  Debug::Log("Created SoundManager");
}

void SoundManager::PlayOneShot(int32_t resourceIndex) {
  if (SaveData::i().isOffSE) return;
  const std::vector<SoundResource>& resources = SoundResourceSO::Instance()->resources;
  // The sign test must come before the cast, which would turn -1 into a huge index; with 3
  // entries, 0 to 2 pass.
  if (resourceIndex < 0 || static_cast<size_t>(resourceIndex) >= resources.size()) return;
  const SoundResource& entry = resources[static_cast<size_t>(resourceIndex)];
  if (!entry.audioClip) return;
  if (!audioSource) {
    // One error per instance, however many effects are requested.
    if (!reportedNoSource_)
      Debug::LogError(ToString() + " has no audio source; sound effects are not played");
    reportedNoSource_ = true;
    return;
  }
  audioSource->PlayOneShot(entry.audioClip);
}
