// An image in memory: RGBA, 8 bits a channel, rows from the top of the image down.
// Loaded from PNG (and JPEG) files or made in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color32.h"

class Texture2D {
 public:
  // A transparent black image. Throws std::invalid_argument for a width or height
  // below 1 or above kMaxSize.
  Texture2D(int32_t width, int32_t height);

  // Decodes a PNG or JPEG file into RGBA. On a malformed file returns nullptr and says
  // why in `error`.
  static std::shared_ptr<Texture2D> FromImage(std::string_view bytes, std::string name, std::string& error);

  // Largest width or height accepted, in pixels (a guard against decompression bombs).
  static constexpr int32_t kMaxSize = 16384;

  // The file name without folder and extension.
  std::string name;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // width * height * 4 bytes: r, g, b, a of each pixel, row after row from the top.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // The pixel at column x, row y (0 = top). Throws std::out_of_range outside the image.
  Color32 GetPixel32(int32_t x, int32_t y) const;
  void SetPixel32(int32_t x, int32_t y, Color32 color);

 private:
  int32_t width_;
  int32_t height_;
  std::vector<uint8_t> pixels_;
};
