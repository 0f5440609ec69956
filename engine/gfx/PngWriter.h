// Writes images as PNG files (stb_image_write). Thread-safe: no shared state.
#pragma once

#include <string>

class Texture2D;

struct PngWriter {
  // Writes `image` (RGBA, rows from the top) to `path`. Returns false with the
  // reason in `error` when the file cannot be written; a partly written file
  // is removed. The file is written under a temporary name and renamed into
  // place: a symlink at `path` is replaced, never written through.
  static bool Write(const Texture2D& image, const std::string& path, std::string& error);
};
