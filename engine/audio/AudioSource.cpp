/*
 * Starts clips on SDL_mixer channels, or tracks them by time alone when there is no device or a
 * clip cannot be converted. Play and PlayOneShot both end in Start, which opens the device on
 * first use, fetches the converted clip, starts a voice and records it. One AudioState holds the
 * voices of all sources, and a source keeps only ids into it. The id counter is not reset when
 * voices are cleared, so an old id finds nothing instead of a newer voice.
 */
#include "engine/audio/AudioSource.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"

namespace {

// Enough mixer channels for overlapping one-shots; the oldest is cut when
// they run out.
constexpr int kVoices = 32;

struct Voice {
  int32_t id = 0;
  int channel = -1;        // mixer channel, -1 on a silent device
  double silentEnd = 0.0;  // real seconds at which a silent voice ends
};

struct AudioState {
  bool triedOpen = false;
  bool open = false;
  bool silent = false;
  int deviceRate = 0;
  Uint16 deviceFormat = 0;
  int deviceChannels = 0;
  // Starts at 1 because a source's mainVoice_ uses 0 for no voice.
  int32_t nextVoice = 1;
  std::vector<Voice> voices;
  // Converted sounds, per clip; the clip is kept alive while its chunk is.
  struct Chunk {
    std::shared_ptr<AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
    // The chunk points into these bytes and has no copy of its own, so they must outlive it.
    std::vector<Uint8> bytes;
  };
  std::unordered_map<const AudioClip*, Chunk> chunks;
  std::vector<Audio::Played> played;
  bool hookAdded = false;

  ~AudioState() { Close(); }

  // Sounds stop and chunks are freed while the mixer is still open, and only then do the bytes
  // they point to go. Clearing triedOpen lets a later sound try the device again.
  void Close() {
    if (open) {
      Mix_HaltChannel(-1);
      for (auto& [clip, c] : chunks) Mix_FreeChunk(c.chunk);
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    chunks.clear();
    voices.clear();
    open = false;
    triedOpen = false;
  }
};

AudioState& State() {
  static AudioState state;
  return state;
}

double RealSeconds() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void EnsureHook() {
  AudioState& s = State();
  if (s.hookAdded) return;
  s.hookAdded = true;
  FrameHook hook;
  hook.phase = FramePhase::EndOfFrame;
  hook.name = "audio";
  hook.run = [] {};
  hook.reset = [] {
    AudioState& st = State();
    if (st.open) Mix_HaltChannel(-1);
    st.voices.clear();
    st.played.clear();
  };
  Engine::AddHook(std::move(hook));
}

bool OpenDevice() {
  AudioState& s = State();
  // The outcome of the first attempt is kept until Close, so after a failure the following sounds
  // do not repeat the warning.
  if (s.triedOpen) return s.open;
  s.triedOpen = true;
  if (s.silent) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return Check::Decline(std::string("No audio device, sound is off: ") + SDL_GetError(), LogLevel::Warning);
  }
  if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
    Debug::LogWarning(std::string("No audio device, sound is off: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kVoices);
  Mix_QuerySpec(&s.deviceRate, &s.deviceFormat, &s.deviceChannels);
  s.open = true;
  return true;
}

// The clip converted to the device's format, or nullptr when it cannot be.
Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  AudioState& s = State();
  auto it = s.chunks.find(clip.get());
  if (it != s.chunks.end()) return it->second.chunk;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), clip->frequency(),
                         s.deviceFormat, static_cast<Uint8>(s.deviceChannels), s.deviceRate);
  if (stream == nullptr) {
    Debug::LogWarning("Audio clip " + clip->name + " cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  const std::vector<float>& data = clip->data();
  SDL_AudioStreamPut(stream, data.data(), static_cast<int>(data.size() * sizeof(float)));
  // Flushing pushes out the tail that the resampler still holds; without it the byte count below
  // would be too small and the end of the clip would be cut off.
  SDL_AudioStreamFlush(stream);
  AudioState::Chunk c;
  c.clip = clip;
  c.bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
  if (!c.bytes.empty()) SDL_AudioStreamGet(stream, c.bytes.data(), static_cast<int>(c.bytes.size()));
  SDL_FreeAudioStream(stream);
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
  if (c.chunk == nullptr) return nullptr;
  Mix_Chunk* chunk = c.chunk;
  // Moving the vector keeps its heap buffer in place, so the chunk's pointer into the bytes stays
  // valid inside the map.
  s.chunks.emplace(clip.get(), std::move(c));
  return chunk;
}

bool VoiceSounding(const Voice& v) {
  if (v.channel >= 0) return State().open && Mix_Playing(v.channel) != 0;
  return RealSeconds() < v.silentEnd;
}

// The pointer lasts only until the voice list next changes, so callers use it at once.
Voice* FindVoice(int32_t id) {
  for (Voice& v : State().voices)
    if (v.id == id) return &v;
  return nullptr;
}

void StopVoice(int32_t id) {
  AudioState& s = State();
  if (Voice* v = FindVoice(id); v != nullptr && v->channel >= 0 && s.open) Mix_HaltChannel(v->channel);
  std::erase_if(s.voices, [id](const Voice& v) { return v.id == id; });
}

}  // namespace

void AudioSource::OnEnable() {
  // Only the first enable counts: switching the source off and on later does not play the clip
  // again.
  if (awoke_) return;
  awoke_ = true;
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDestroy() {
  // What the source started stops with it, like a real speaker removed from the scene.
  for (int32_t id : voices_) StopVoice(id);
  voices_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    Check::Decline("PlayOneShot on " + gameObject()->name() + " was called without an audio clip",
                   LogLevel::Warning);
    return;
  }
  Start(oneShot, volume * volumeScale, false);
}

void AudioSource::Play() {
  if (!clip) {
    Check::Decline("Play on " + gameObject()->name() + ": the audio source has no clip", LogLevel::Warning);
    return;
  }
  Start(clip, volume, true);
}

void AudioSource::Stop() {
  // Only the voice of the last Play ends here; one-shots sound on.
  if (mainVoice_ != 0) StopVoice(mainVoice_);
  std::erase(voices_, mainVoice_);
  mainVoice_ = 0;
}

bool AudioSource::isPlaying() const {
  for (int32_t id : voices_)
    if (const Voice* v = FindVoice(id); v != nullptr && VoiceSounding(*v)) return true;
  return false;
}

void AudioSource::Start(const std::shared_ptr<AudioClip>& c, float gain, bool replaces) {
  if (!isActiveAndEnabled()) {
    Check::Decline("Cannot play a disabled audio source on " + gameObject()->name(), LogLevel::Warning);
    return;
  }
  EnsureHook();
  AudioState& s = State();
  if (replaces) Stop();
  // Forget voices that have ended.
  std::erase_if(voices_, [](int32_t id) {
    // StopVoice edits the shared list, not the voices_ being filtered, so calling it here does not
    // disturb the pass.
    const Voice* v = FindVoice(id);
    if (v != nullptr && VoiceSounding(*v)) return false;
    if (v != nullptr) StopVoice(id);
    return true;
  });

  // Mute and gain are read once, at the start of the sound. A volume of 0.5 with a scale of 3
  // gives 1.5, which is capped to 1; a muted clip still takes a voice and is recorded at 0.
  const float effective = mute ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
  Voice voice;
  voice.id = s.nextVoice++;
  if (OpenDevice()) {
    if (Mix_Chunk* chunk = ChunkFor(c)) {
      int channel = Mix_PlayChannel(-1, chunk, 0);
      if (channel < 0) {
        // Every voice is busy: cut the oldest one-shot to make room.
        Mix_HaltChannel(Mix_GroupOldest(-1));
        channel = Mix_PlayChannel(-1, chunk, 0);
      }
      // Adding 0.5 rounds to the nearest step: 0.7 * 128 = 89.6 becomes 90, not 89.
      if (channel >= 0) Mix_Volume(channel, static_cast<int>(effective * MIX_MAX_VOLUME + 0.5f));
      voice.channel = channel;
    }
  }
  // Also covers a clip that got no chunk or no channel: one of 2.5 s begun at second 10 counts as
  // playing until 12.5.
  if (voice.channel < 0) voice.silentEnd = RealSeconds() + c->length();
  s.voices.push_back(voice);
  voices_.push_back(voice.id);
  if (replaces) mainVoice_ = voice.id;

  Audio::Played record{Time::frameCount(), c->name, gameObject()->name(), effective};
  Trace::Write("audio", {{"clip", record.clip}, {"source", record.source}, {"volume", record.volume}});
  s.played.push_back(std::move(record));
}

const std::vector<Audio::Played>& Audio::PlayedClips() { return State().played; }
void Audio::ClearRecord() { State().played.clear(); }
bool Audio::deviceOpen() { return State().open; }

void Audio::SetSilent(bool silent) {
  AudioState& s = State();
  s.silent = silent;
  if (silent && s.open) s.Close();
}

// May be called more than once: the state's destructor runs Close again at exit, and a device
// already closed is skipped.
void Audio::Shutdown() { State().Close(); }
