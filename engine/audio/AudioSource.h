// A source of sound on a scene object. PlayOneShot plays a clip once,
// overlapping whatever the source already plays; Play plays `clip`, replacing
// what Play started before.
//
// Sound goes to the audio device (SDL2 + SDL_mixer). When no device can be
// opened the engine goes on silently. Either way every clip that starts
// playing is recorded (see Audio::Played) and written to the run trace, so
// headless runs and tests can check what was heard.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/resources/AudioClip.h"

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0 ... 1
  bool mute = false;
  bool playOnAwake = false;

  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  void Play();
  void Stop();
  // Something started by this source is still sounding (on a silent device:
  // until the clip's length has passed in real time).
  bool isPlaying() const;

  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Start(const std::shared_ptr<AudioClip>& c, float gain, bool replaces);
  std::vector<int32_t> voices_;  // playback ids of what this source started
  int32_t mainVoice_ = 0;        // the voice of the last Play, 0 if none
  bool awoke_ = false;

  SCINDRA_FIELDS(AudioSource, clip, volume, mute, playOnAwake)
};

// What the audio system did: the record of played clips, and the device.
class Audio {
 public:
  struct Played {
    int32_t frame = 0;
    std::string clip;     // clip name
    std::string source;   // name of the source's scene object
    float volume = 1.0f;  // effective gain
    bool operator==(const Played&) const = default;
  };

  static const std::vector<Played>& PlayedClips();
  static void ClearRecord();

  // True when sound reaches a device; false when the engine runs silently.
  static bool deviceOpen();
  // Never open a device (headless runs that must not make sound). Takes
  // effect before the first sound.
  static void SetSilent(bool silent);
  // Stops every sound and closes the device (the program's end).
  static void Shutdown();
};
