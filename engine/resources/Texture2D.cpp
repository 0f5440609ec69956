// Image decoding through stb_image (PNG and JPEG only), always to four channels.
#include "engine/resources/Texture2D.h"

#include <stdexcept>

// stb's functions stay private to this file, so another module that also compiles
// stb_image cannot clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// stb_image rejects larger images from their header, before it allocates the pixels.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/log/Checks.h"

// Keeps the two limits equal, so an image that stb_image accepts also passes the size check of the
// constructor.
static_assert(Texture2D::kMaxSize == STBI_MAX_DIMENSIONS);

// The size is checked before the pixels are allocated. The largest image takes 16384 * 16384 * 4 =
// 1,073,741,824 bytes. Zero in all four channels gives transparent black.
Texture2D::Texture2D(int32_t width, int32_t height) : width_(width), height_(height) {
  Check::Argument(width >= 1 && height >= 1 && width <= kMaxSize && height <= kMaxSize, [&] {
    return "Texture2D: size " + std::to_string(width) + " x " + std::to_string(height) +
           " is outside 1 ... " + std::to_string(kMaxSize);
  });
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

std::shared_ptr<Texture2D> Texture2D::FromImage(std::string_view bytes, std::string name,
                                                std::string& error) {
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = bytes.empty() ? "the file is empty" : "the file is too large";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count,
  // which is not used. The decoded block therefore has exactly w * h * 4 bytes, the size of
  // `pixels_` in the copy below.
  stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (decoded == nullptr) {
    const char* reason = stbi_failure_reason();
    error = std::string("the image cannot be decoded (") + (reason ? reason : "unknown reason") + ")";
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(w, h);
  texture->name = std::move(name);
  std::copy(decoded, decoded + texture->pixels_.size(), texture->pixels_.begin());
  // The block belongs to stb_image's allocator and is released once its bytes are copied.
  stbi_image_free(decoded);
  return texture;
}

// With width 10, the pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Both indexes are checked
// first, because an x beyond the width would otherwise land in the next row.
Color32 Texture2D::GetPixel32(int32_t x, int32_t y) const {
  Check::Index(x, width_, "Texture2D::GetPixel32: x");
  Check::Index(y, height_, "Texture2D::GetPixel32: y");
  const uint8_t* p =
      &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Uses the same checks and byte offset as GetPixel32, and changes only the copy in memory.
void Texture2D::SetPixel32(int32_t x, int32_t y, Color32 color) {
  Check::Index(x, width_, "Texture2D::SetPixel32: x");
  Check::Index(y, height_, "Texture2D::SetPixel32: y");
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}
