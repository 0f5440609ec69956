/*
 * Turns a path into a mesh. The extension picks the parser, the whole file is loaded into one
 * string, and the parser works on that string, using the path just to name the file in errors.
 * Reading goes through the regular-file check first, so a directory or a FIFO is refused before it
 * is opened.
 */
#include "meshio/MeshReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "meshio/FileBytes.h"

namespace Scindra {

// The status call follows symlinks, so a link to a regular file passes.
void CheckRegularFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) throw MeshIoError(file, "no such file");
  if (std::filesystem::is_directory(status)) throw MeshIoError(file, "is a directory, not a mesh file");
  if (!std::filesystem::is_regular_file(status)) throw MeshIoError(file, "not a regular file");
}

std::string ReadFileBytes(const std::filesystem::path& file) {
  CheckRegularFile(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MeshIoError(file, std::string("cannot open: ") + std::strerror(errno));
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  std::string bytes;
  if (!ec) {
    // A file that shrinks after its size was taken gives a short count and an error, not a
    // truncated mesh.
    bytes.resize(std::size_t(size));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    if (in.bad() || std::size_t(in.gcount()) != bytes.size())
      throw MeshIoError(file, "read error (the file changed while it was read?)");
  } else {
    // With no size to be had, the stream is read to its end.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw MeshIoError(file, "read error");
  }
  return bytes;
}

MeshData ReadPlyFile(const std::filesystem::path& file) { return ParsePly(ReadFileBytes(file), file); }

MeshData ReadMeshFile(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".obj") return ReadObjFile(file);
  if (ext == ".ply") return ReadPlyFile(file);
  // Checked first so that a missing file reads "no such file", not "unknown format".
  CheckRegularFile(file);
  throw MeshIoError(file, "unknown mesh format '" + file.extension().string() + "' (expected .obj or .ply)");
}

}  // namespace Scindra
