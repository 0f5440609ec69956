/*
 * Encodes an image straight into a temporary file and renames that over the destination once every
 * byte is known to be written. Until the rename, an existing file at the destination keeps its old
 * content. Each failure path after the temporary is created removes it again.
 */
#include "engine/gfx/PngWriter.h"

#include <fcntl.h>
#include <unistd.h>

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

// Carries the file and a sticky failure flag through the encoder's untyped context pointer.
struct Sink {
  std::FILE* file;
  bool failed = false;
};

// The encoder ignores how a write went, so a short write is remembered in the sink and checked
// after encoding.
void AppendToFile(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  if (std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size)) {
    sink->failed = true;
  }
}

}  // namespace

bool PngWriter::Write(const Texture2D& image, const std::string& path, std::string& error) {
  // A fresh temporary beside the target, created exclusively and never
  // through a symlink, then renamed over the target: a link planted at
  // either name is replaced, never followed, so nothing outside the folder
  // is written.
  std::string temp;
  int fd = -1;
  // Only a name that is already taken leads to another try: ".part77", then ".part77-1", up to
  // ".part77-99" for process 77. Other errors end the loop at once, leaving errno for the message
  // below.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".part" + std::to_string(::getpid()) + (attempt ? "-" + std::to_string(attempt) : "");
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    error = "cannot open " + path + " for writing: " + std::strerror(errno);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
    }
    return false;
  }
  Sink sink{file};
  const int ok = stbi_write_png_to_func(AppendToFile, &sink, image.width(), image.height(), 4,
                                        image.pixels().data(), image.width() * 4);
  const bool written = ok != 0 && !sink.failed && std::fflush(file) == 0;
  // Closing happens even after a failed write, so the handle is not leaked, and its own result
  // counts because an error may surface only then.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + (ok == 0 ? ": PNG encoding failed" : ": the disk refused the data");
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}
