// Plays the game's short sound effects from the sound table (SoundResourceSO) on one
// audio source that lives for the whole run.
//
// Init() runs once per run, right after the first scene has loaded: it creates the
// sound player from the object template "System/SoundManager" (a SoundManager with
// its AudioSource), keeps it across scene loads and logs "Created SoundManager".
// Without the template (or with a template that has no SoundManager) it logs one
// error and the game runs silent: SoundManager::i stays empty, so callers write
//   if (SoundManager::i) SoundManager::i->PlayOneShot(0);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class SoundManager : public Script {
 public:
  // The running instance; empty before Init() and once it is destroyed.
  static Handle<SoundManager> i;

  // The source that plays the effects (set in the template).
  Handle<AudioSource> audioSource;

  // The start-up hook. Does nothing while a SoundManager is alive.
  static void Init();

  // Plays entry `resourceIndex` of the sound table once, over whatever already
  // plays. Nothing happens when sound effects are switched off (SaveData::i().isOffSE),
  // when the index addresses no entry (negative, or past the end), or when the entry
  // has no clip.
  void PlayOneShot(int32_t resourceIndex);

  void Awake() override;

 private:
  bool reportedNoSource_ = false;

 public:
  SCINDRA_FIELDS(SoundManager, audioSource)
};
