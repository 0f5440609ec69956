/*
 * Writes a mesh as an .obj and a matching .mtl. WriteObjFile first validates the whole mesh, then
 * builds both texts in memory, and touches the disk only at the end through WriteWhole. Names pass
 * through SafeName wherever they are written, so the `usemtl` and `newmtl` lines agree. Failures
 * are thrown as MeshIoError.
 */
#include "app/meshio/ObjWriter.h"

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

// Nine significant digits are enough to read the same float back: 0.1f is written as 0.100000001.
// to_chars ignores the locale, so the decimal separator is always a point.
void AppendFloat(std::string& out, float v) {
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
  std::string s = name.empty() ? "default" : name;
  for (char& c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
  }
  return s;
}

// Writes to a neighbouring ".part" file and renames it, so a failed write leaves an existing
// `file` untouched and nobody sees a half-written one. The temporary is removed on failure.
void WriteWhole(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temp = file;
  temp += ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) throw MeshIoError(file, std::string("cannot create: ") + std::strerror(errno));
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Saved before fclose, which may overwrite errno.
  const int savedErrno = errno;
  // Buffered data may reach the disk only here, so a full disk can show up as a failed close after
  // a successful fwrite.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::remove(temp.c_str());
    throw MeshIoError(file, std::string("write failed: ") + std::strerror(written ? errno : savedErrno));
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::remove(temp.c_str());
    throw MeshIoError(file, "cannot rename the finished file into place: " + ec.message());
  }
}

}  // namespace

void WriteObjFile(const std::filesystem::path& objFile, const MeshData& mesh) {
  const std::size_t n = mesh.positions.size();
  // A face line uses one index for position, uv and normal, so the three arrays must have equal
  // length.
  if (mesh.normals.size() != n || mesh.uvs.size() != n) {
    throw MeshIoError(objFile, "cannot write a mesh whose normals or uvs do not match its vertices");
  }
  for (const SubMesh& sub : mesh.subMeshes) {
    if (sub.indices.size() % 3 != 0)
      throw MeshIoError(objFile,
                        "cannot write sub-mesh '" + sub.name + "': its index count is not a multiple of 3");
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
    // Duplicates are looked for after the name is made safe: "dark wood" and "dark_wood" become
    // one `newmtl` entry. Materials of empty sub-meshes are left out, just as their groups are
    // below.
    const std::string m = SafeName(sub.material);
    if (!sub.indices.empty() && std::find(materials.begin(), materials.end(), m) == materials.end())
      materials.push_back(m);
  }

  std::string mtl = "# Materials of " + objFile.filename().string() + "\n";
  for (std::size_t i = 0; i < materials.size(); ++i) {
    // The colour follows the position in the list, wrapping after the last palette entry, and a
    // cap uses up its place. For wood, cap, iron the colours are palette 0, red and palette 2.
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
  // A rough size guess to avoid repeated reallocation; the string still grows if it is too low.
  // 1000 vertices and 2000 triangles reserve 176256 bytes.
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
    for (std::size_t i = 0; i < sub.indices.size(); i += 3) {
      obj += 'f';
      // OBJ counts from 1, so index 0 is written as 1/1/1. The sum is done in 64 bits so that the
      // largest int32_t index cannot overflow.
      for (int k = 0; k < 3; ++k) {
        // Position, uv and normal share one index: every vertex has all three.
        const int64_t v = int64_t(sub.indices[i + k]) + 1;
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

  // The .mtl goes first, so a new .obj never appears before the library it names. If the second
  // write fails, the new .mtl stays and the caller has to clean up.
  WriteWhole(mtlFile, mtl);
  WriteWhole(objFile, obj);
}

}  // namespace Scindra
