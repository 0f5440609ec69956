#include "engine/gfx/PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/resources/Texture2D.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

struct Sink {
  std::FILE* file;
  bool failed = false;
};

void AppendToFile(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  if (std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size)) {
    sink->failed = true;
  }
}

}  // namespace

bool PngWriter::Write(const Texture2D& image, const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot open " + path + " for writing: " + std::strerror(errno);
    return false;
  }
  Sink sink{file};
  const int ok = stbi_write_png_to_func(AppendToFile, &sink, image.width(), image.height(), 4,
                                        image.pixels().data(), image.width() * 4);
  const bool written = ok != 0 && !sink.failed && std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + (ok == 0 ? ": PNG encoding failed" : ": the disk refused the data");
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
  }
  return true;
}
