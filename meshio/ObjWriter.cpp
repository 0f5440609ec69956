/*
 * Turns a mesh into an OBJ text and a matching material library. The mesh is checked in full
 * first, then both texts are built in memory, and only then is the disk touched, so a rejected
 * mesh leaves existing files alone. Names pass through one clean-up function wherever they are
 * written, which keeps the material names in the two texts equal. Each text reaches the disk
 * through a temporary file and a rename, so readers see the old file or the complete new one.
 */
#include "meshio/ObjWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Scindra {
namespace {

// Colours for the .mtl, by material order: greys and blues for surfaces; a
// material named "cap" is always red, so cut faces stand out in a viewer.
constexpr float kPalette[][3] = {{0.8f, 0.8f, 0.8f},
                                 {0.45f, 0.6f, 0.85f},
                                 {0.55f, 0.8f, 0.55f},
                                 {0.85f, 0.75f, 0.45f},
                                 {0.7f, 0.55f, 0.8f}};

void AppendFloat(std::string& out, float v) {
  // Nine significant digits are enough to read the same 32-bit float back, and the longest result,
  // such as -1.17549435e-38, fits the buffer easily.
  char buf[32];
  // General format, 9 significant digits: what printf's %.9g gives.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
  out.append(buf, r.ptr);
}

void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// OBJ names end at white space.
std::string SafeName(const std::string& name) {
  // A name is never left blank, and "left arm" becomes "left_arm", which readers take as one
  // token.
  std::string s = name.empty() ? "default" : name;
  for (char& c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
  }
  return s;
}

// Writes to a fresh temporary file beside `file`, then renames it into place.
// The temporary is created exclusively and never through a symlink, so a
// planted link cannot redirect the write to a file elsewhere; the rename
// replaces a link at `file` itself, never what it points to.
void WriteWhole(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temp;
  int fd = -1;
  // Only a name already taken leads to another try: for process 4242, mesh.obj.part-4242 is
  // followed by mesh.obj.part1-4242. Other errors, such as a missing directory, end the loop at
  // once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = file;
    temp +=
        ".part" + (attempt == 0 ? std::string() : std::to_string(attempt)) + "-" + std::to_string(::getpid());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw MeshIoError(file, std::string("cannot create: ") + std::strerror(errno));
  std::size_t done = 0;
  int savedErrno = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the next one continues from the bytes done so
    // far.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so an I/O error stands in for it.
      savedErrno = n < 0 ? errno : EIO;
      break;
    }
    done += std::size_t(n);
  }
  // Closing can report a delayed write error, so it counts as a failure too, but an earlier error
  // is the one kept.
  if (::close(fd) != 0 && savedErrno == 0) savedErrno = errno;
  if (savedErrno != 0) {
    ::unlink(temp.c_str());
    throw MeshIoError(file, std::string("write failed: ") + std::strerror(savedErrno));
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    ::unlink(temp.c_str());
    throw MeshIoError(file, "cannot rename the finished file into place: " + ec.message());
  }
}

}  // namespace

void WriteObjFile(const std::filesystem::path& objFile, const MeshData& mesh) {
  const std::size_t n = mesh.positions.size();
  if (mesh.normals.size() != n || mesh.uvs.size() != n) {
    throw MeshIoError(objFile, "cannot write a mesh whose normals or uvs do not match its vertices");
  }
  for (const SubMesh& sub : mesh.subMeshes) {
    if (sub.indices.size() % 3 != 0)
      throw MeshIoError(objFile,
                        "cannot write sub-mesh '" + sub.name + "': its index count is not a multiple of 3");
    // Indices are zero-based here; with 8 vertices, 0 to 7 pass.
    for (int32_t i : sub.indices) {
      if (i < 0 || std::size_t(i) >= n)
        throw MeshIoError(objFile, "cannot write sub-mesh '" + sub.name + "': index " + std::to_string(i) +
                                       " is out of range");
    }
  }

  std::filesystem::path mtlFile = objFile;
  mtlFile.replace_extension(".mtl");
  std::vector<std::string> materials;
  for (const SubMesh& sub : mesh.subMeshes) {
    const std::string m = SafeName(sub.material);
    // Empty sub-meshes are left out here and in the face loop below, so every usemtl written has
    // its newmtl.
    if (!sub.indices.empty() && std::find(materials.begin(), materials.end(), m) == materials.end())
      materials.push_back(m);
  }

  std::string mtl = "# Materials of " + objFile.filename().string() + "\n";
  for (std::size_t i = 0; i < materials.size(); ++i) {
    // The position in the list picks the colour, and a cap uses up a position too: in stone, cap,
    // wood, the wood gets the third colour. The sixth material starts the palette again.
    const float* c = materials[i] == "cap" ? nullptr : kPalette[i % std::size(kPalette)];
    const float red[3] = {0.85f, 0.2f, 0.2f};
    if (c == nullptr) c = red;
    mtl += "\nnewmtl " + materials[i] + "\nKd ";
    for (int k = 0; k < 3; ++k) {
      AppendFloat(mtl, c[k]);
      mtl += k < 2 ? " " : "\n";
    }
    mtl += "Ka 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
  }

  std::string obj;
  // Only an estimate to save reallocations; the string still grows if the text is longer.
  obj.reserve(n * 96 + mesh.TriangleCount() * 40 + 256);
  obj += "# " + std::to_string(n) + " vertices, " + std::to_string(mesh.TriangleCount()) + " triangles\n";
  obj += "mtllib " + mtlFile.filename().string() + "\n";
  obj += "o " + SafeName(objFile.stem().string()) + "\n";
  for (const Vector3& p : mesh.positions) {
    obj += "v ";
    AppendFloat(obj, p.x);
    obj += ' ';
    AppendFloat(obj, p.y);
    obj += ' ';
    AppendFloat(obj, p.z);
    obj += '\n';
  }
  for (const Vector2& t : mesh.uvs) {
    obj += "vt ";
    AppendFloat(obj, t.x);
    obj += ' ';
    AppendFloat(obj, t.y);
    obj += '\n';
  }
  for (const Vector3& q : mesh.normals) {
    obj += "vn ";
    AppendFloat(obj, q.x);
    obj += ' ';
    AppendFloat(obj, q.y);
    obj += ' ';
    AppendFloat(obj, q.z);
    obj += '\n';
  }
  for (const SubMesh& sub : mesh.subMeshes) {
    if (sub.indices.empty()) continue;
    obj += "g " + SafeName(sub.name) + "\nusemtl " + SafeName(sub.material) + "\n";
    // The multiple-of-3 check above keeps i + k inside the list.
    for (std::size_t i = 0; i < sub.indices.size(); i += 3) {
      obj += 'f';
      for (int k = 0; k < 3; ++k) {
        // Position, uv and normal share one index: every vertex has all three.
        const int64_t v = int64_t(sub.indices[i + k]) + 1;
        // OBJ counts from 1, so the triangle 0, 1, 2 becomes "f 1/1/1 2/2/2 3/3/3".
        obj += ' ';
        AppendInt(obj, v);
        obj += '/';
        AppendInt(obj, v);
        obj += '/';
        AppendInt(obj, v);
      }
      obj += '\n';
    }
  }

  // The library goes first, so a new OBJ file never appears before the materials it names.
  WriteWhole(mtlFile, mtl);
  WriteWhole(objFile, obj);
}

}  // namespace Scindra
