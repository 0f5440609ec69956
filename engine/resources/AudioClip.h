// A sound held in memory as 32-bit float samples in -1 ... 1, channels interleaved.
// Loaded from WAV files (PCM 8/16/24/32-bit integer or 32/64-bit float, 1-8 channels,
// any rate) or made in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioClip {
 public:
  // `data` holds samples() * channels values, frame after frame. Throws
  // std::invalid_argument when channels or frequency is below 1 or the data is not a
  // whole number of frames.
  AudioClip(std::string name, std::vector<float> data, int32_t channels, int32_t frequency);

  // Decodes a WAV file. On a malformed file returns nullptr and says why in `error`.
  static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string name, std::string& error);

  // The file name without folder and extension.
  std::string name;

  // Sample frames per channel.
  int32_t samples() const { return samples_; }
  int32_t channels() const { return channels_; }
  // Sample frames per second (Hz).
  int32_t frequency() const { return frequency_; }
  // Duration in seconds.
  float length() const { return static_cast<float>(static_cast<double>(samples_) / frequency_); }
  // All samples, channels interleaved.
  const std::vector<float>& data() const { return data_; }

 private:
  std::vector<float> data_;
  int32_t samples_ = 0;
  int32_t channels_ = 1;
  int32_t frequency_ = 44100;
};
