// WAV decoding: RIFF chunks, the "fmt " description and the "data" samples. Formats:
// PCM (tag 1) with 8-bit unsigned or 16/24/32-bit signed little-endian samples, IEEE
// float (tag 3) with 32 or 64 bits, and WAVE_FORMAT_EXTENSIBLE (0xFFFE) carrying
// either of those in its sub-format.
#include "engine/resources/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr int32_t kMaxChannels = 8;

// Built byte by byte, so the little-endian value comes out the same on any host.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
  // Each byte is widened to unsigned first; a top byte of 128 or more shifted by 24 would not fit
  // a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

// Reads and validates a fmt chunk body of size bytes. On false, error is set and f may be partly
// filled, so the caller must not use it.
bool ParseFormat(const unsigned char* p, uint32_t size, Format& f, std::string& error) {
  if (size < 16) {
    error = "the fmt chunk is " + std::to_string(size) + " bytes long, at least 16 are needed";
    return false;
  }
  f.tag = U16(p);
  f.channels = U16(p + 2);
  f.rate = U32(p + 4);
  // Bytes 8 to 11, the average byte rate, are skipped; nothing here depends on them.
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == 0xFFFE) {
    // The sub-format sits at byte 24 and is 16 bytes long, hence 40; checking first keeps the read
    // below inside the chunk.
    if (size < 40) {
      error = "the extensible fmt chunk is too short for its sub-format";
      return false;
    }
    f.tag = U16(p + 24);  // the first two bytes of the sub-format GUID are the format tag
  }
  if (f.tag != 1 && f.tag != 3) {
    error = "sample format " + std::to_string(f.tag) + " is not supported (only PCM and IEEE float)";
    return false;
  }
  const bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
  if ((f.tag == 1 && !pcmBits) || (f.tag == 3 && f.bits != 32 && f.bits != 64)) {
    error = std::to_string(f.bits) + "-bit " + (f.tag == 1 ? "PCM" : "float") + " samples are not supported";
    return false;
  }
  if (f.channels < 1 || f.channels > kMaxChannels) {
    error = std::to_string(f.channels) + " channels; 1 to " + std::to_string(kMaxChannels) + " are supported";
    return false;
  }
  // The upper limit lets FromWav cast the rate to the int32_t that AudioClip takes.
  if (f.rate < 1 || f.rate > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    error = "the sample rate " + std::to_string(f.rate) + " Hz is not valid";
    return false;
  }
  // 16-bit stereo must give 2 * 2 = 4. Passing this check also means blockAlign is not zero, which
  // FromWav relies on when it divides by it.
  if (f.blockAlign != f.channels * (f.bits / 8)) {
    error = "the block size " + std::to_string(f.blockAlign) + " does not match " +
            std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return false;
  }
  return true;
}

// Decodes one sample of one channel from the bits / 8 bytes at p. The format must have passed
// ParseFormat, since the default case takes any other PCM width as 32-bit. Integer samples map to
// -1 up to 1; float samples are not clamped.
float Sample(const unsigned char* p, const Format& f) {
  if (f.tag == 3) {
    if (f.bits == 32) {
      float v;
      // Copied with memcpy because p need not be aligned for a float.
      std::memcpy(&v, p, 4);
      return v;
    }
    double v;
    std::memcpy(&v, p, 8);
    return static_cast<float>(v);
  }
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // about 0.992.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that shifting back by 8 extends the sign:
      // FF FF FF becomes 0xFFFFFF00, then -1.
      const int32_t v =
          static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                               (static_cast<uint32_t>(p[2]) << 24)) >>
          8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(p))) / 2147483648.0);
  }
}

}  // namespace

// Takes interleaved samples and throws std::invalid_argument when they do not form whole frames.
// The checks read data_, because the parameter has already been moved from.
AudioClip::AudioClip(std::string name_, std::vector<float> data, int32_t channels, int32_t frequency)
    : name(std::move(name_)), data_(std::move(data)), channels_(channels), frequency_(frequency) {
  // Must come before the size checks, which divide by channels.
  if (channels < 1) throw std::invalid_argument("AudioClip: channels must be at least 1");
  if (frequency < 1) throw std::invalid_argument("AudioClip: frequency must be at least 1 Hz");
  if (data_.size() % static_cast<size_t>(channels) != 0)
    throw std::invalid_argument("AudioClip: the sample count is not a whole number of frames");
  if (data_.size() / static_cast<size_t>(channels) > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::invalid_argument("AudioClip: too many samples");
  // Counts frames, not single values: 6 values in 2 channels give 3.
  samples_ = static_cast<int32_t>(data_.size() / static_cast<size_t>(channels));
}

// Walks the chunks until the first data chunk and builds the clip from it. Malformed input returns
// null with error set; error is not written on success.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string name, std::string& error) {
  const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  // The length test comes first, so the comparisons never read past a short input.
  if (size < 12 || std::memcmp(base, "RIFF", 4) != 0 || std::memcmp(base + 8, "WAVE", 4) != 0) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return nullptr;
  }
  // Bytes after the end the RIFF header declares are not part of the sound; a size of
  // 0 or 0xFFFFFFFF means "unknown" (written by streaming encoders).
  const uint32_t riffSize = U32(base + 4);
  // The declared size leaves out the first 8 bytes: 60 in a 100-byte file ends the sound at 68. A
  // declared end beyond the file falls back to the real size.
  const size_t end = riffSize >= 4 && riffSize != 0xFFFFFFFFu && 8 + static_cast<size_t>(riffSize) < size
                         ? 8 + static_cast<size_t>(riffSize)
                         : size;
  Format format;
  bool haveFormat = false;
  size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header and are ignored. The condition also keeps
  // end - body below from wrapping around.
  while (at + 8 <= end) {
    const unsigned char* header = base + at;
    // Not const: an unknown data length is replaced below by what is left, cut to whole frames.
    // With 4-byte frames, 1003 bytes become 1000. This needs blockAlign, so it happens only after
    // a fmt chunk.
    uint32_t chunkSize = U32(header + 4);
    const std::string id(reinterpret_cast<const char*>(header), 4);
    const size_t body = at + 8;
    // A streamed file does not know its data length: the data runs to the end.
    if (id == "data" && chunkSize == 0xFFFFFFFFu && haveFormat)
      chunkSize = static_cast<uint32_t>(std::min<size_t>(end - body, 0xFFFFFFF0u) / format.blockAlign *
                                        format.blockAlign);
    // Compared with the remaining length, not by adding to body, so a huge declared size cannot
    // overflow the sum.
    if (chunkSize > end - body) {
      error = "the \"" + id + "\" chunk is truncated: it declares " + std::to_string(chunkSize) +
              " bytes, the file holds " + std::to_string(end - body);
      return nullptr;
    }
    if (id == "fmt ") {
      if (!ParseFormat(base + body, chunkSize, format, error)) return nullptr;
      haveFormat = true;
    } else if (id == "data") {
      // Without a format there is no blockAlign to divide by and no way to decode the samples.
      if (!haveFormat) {
        error = "the data chunk comes before the fmt chunk";
        return nullptr;
      }
      if (chunkSize % format.blockAlign != 0) {
        error = "the data chunk holds " + std::to_string(chunkSize) + " bytes, not a whole number of " +
                std::to_string(format.blockAlign) + "-byte frames";
        return nullptr;
      }
      // Counts values over all channels: 12 bytes of 16-bit stereo are 6 values, or 3 frames.
      const size_t count = chunkSize / (format.bits / 8);
      const size_t step = format.bits / 8;
      std::vector<float> data(count);
      for (size_t i = 0; i < count; ++i) {
        data[i] = Sample(base + body + i * step, format);
        // Only float formats can fail here; one NaN or infinity rejects the whole file.
        if (!std::isfinite(data[i])) {
          error = "sample " + std::to_string(i) + " is not a finite number";
          return nullptr;
        }
      }
      // Tested here so that an oversized file is reported through error instead of an exception
      // from the constructor.
      if (count / format.channels > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        error = "too many samples";
        return nullptr;
      }
      return std::make_shared<AudioClip>(std::move(name), std::move(data), format.channels,
                                         static_cast<int32_t>(format.rate));
    }
    // The padding byte is not part of the declared size: a 5-byte chunk takes up 6. Chunks with
    // other ids are skipped by the same step.
    at = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  error = haveFormat ? "there is no data chunk" : "there is no fmt chunk";
  return nullptr;
}
