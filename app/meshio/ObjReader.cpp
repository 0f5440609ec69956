// OBJ reading through tinyobjloader. tinyobjloader is lenient: it drops faces
// it cannot use with a warning and never checks index ranges, so everything
// it hands back is checked here, and faces are triangulated here (as fans),
// so that no face is lost silently.
#include <tiny_obj_loader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "app/meshio/FileBytes.h"
#include "app/meshio/MeshReader.h"
#include "app/meshio/VertexNormals.h"

namespace Scindra {
namespace {

// Loads the .mtl files beside the OBJ and, whether or not they exist, gives
// every material named by a `usemtl` line an entry, so that the material
// names survive a missing or incomplete .mtl.
class NameKeepingMaterialReader : public tinyobj::MaterialReader {
 public:
  NameKeepingMaterialReader(std::filesystem::path folder, std::vector<std::string> usedNames)
      : folder_(std::move(folder)), usedNames_(std::move(usedNames)) {}

  // tinyobjloader calls this with a library name from an `mtllib` line. Definitions from the file
  // go in first and the placeholders after them, so a name that the .mtl defines keeps its real
  // entry.
  bool operator()(const std::string& matId, std::vector<tinyobj::material_t>* materials,
                  std::map<std::string, int>* matMap, std::string* warn, std::string* /*err*/) override {
    std::ifstream in(folder_ / matId);
    if (in) {
      // The .mtl's own warnings and errors are dropped: ReadObjFile takes nothing but the names
      // from the materials, and the loop below supplies those that are absent.
      std::string mtlWarn, mtlErr;
      tinyobj::LoadMtl(matMap, materials, &in, &mtlWarn, &mtlErr);
    } else if (warn) {
      *warn += "material library '" + matId + "' not found\n";
    }
    for (const std::string& name : usedNames_) {
      // usedNames_ may hold a name several times; once the first one is in the map, the rest are
      // skipped.
      if (matMap->count(name) == 0) {
        tinyobj::material_t m{};  // zeroed: its texture options have no default values
        // The map stores the index that the coming push_back will give the material, so the size
        // has to be read before the push.
        m.name = name;
        (*matMap)[name] = int(materials->size());
        materials->push_back(m);
      }
    }
    return true;
  }

 private:
  std::filesystem::path folder_;
  std::vector<std::string> usedNames_;
};

// Collects the first word after `usemtl` on each line, in file order and with duplicates. A line
// with no name after the keyword adds nothing.
std::vector<std::string> UsedMaterialNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::size_t i = pos;
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
    // The keyword must be followed by a blank on the same line, so a longer word that merely
    // starts with "usemtl" does not match.
    if (text.compare(i, 6, "usemtl") == 0 && i + 6 < end && (text[i + 6] == ' ' || text[i + 6] == '\t')) {
      i += 6;
      while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
      // Stopping at '\r' keeps the carriage return of a CRLF file out of the name, which would
      // otherwise match no .mtl entry.
      std::size_t j = i;
      while (j < end && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
      if (j > i) names.emplace_back(text.substr(i, j - i));
    }
    pos = end + 1;
  }
  return names;
}

// tinyobjloader reads a number it cannot parse ("nan", "1.2.3", "x") or that
// is missing as 0, which would quietly move a vertex; so every number of the
// v, vn and vt lines is checked here first, and their count. Returns an empty string when all are finite.
std::string CheckNumbers(const std::string& text) {
  std::size_t pos = 0;
  std::size_t lineNo = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++lineNo;
    std::size_t i = pos;
    auto isSpace = [&](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < end && isSpace(text[i])) ++i;
    std::size_t j = i;
    while (j < end && !isSpace(text[j])) ++j;
    // Comparing the whole first word keeps "v", "vn" and "vt" apart and lets faces, comments and
    // other lines pass unchecked.
    const std::string_view keyword(text.data() + i, j - i);
    if (keyword == "v" || keyword == "vn" || keyword == "vt") {
      int numbers = 0;
      while (true) {
        while (j < end && isSpace(text[j])) ++j;
        if (j >= end || text[j] == '#') break;
        std::size_t k = j;
        while (k < end && !isSpace(text[k])) ++k;
        std::string_view token(text.data() + j, k - j);
        // from_chars does not accept a leading plus, so "+1.5" is parsed as "1.5". A lone "+" is
        // left as it is and fails below.
        if (token.size() > 1 && token[0] == '+') token.remove_prefix(1);
        double value = 0;
        const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // The parse must use up the whole token: "1.2.3" stops at the second dot and is refused.
        // The value must also fit a float, because 1e39 is finite as a double but becomes infinite
        // when narrowed.
        if (ec != std::errc() || p != token.data() + token.size() || !std::isfinite(value) ||
            !std::isfinite(float(value))) {
          return "line " + std::to_string(lineNo) + ": '" +
                 std::string(text, j, std::min<std::size_t>(k - j, 32)) + "' is not a finite number (" +
                 std::string(keyword) + " line)";
        }
        j = k;
        ++numbers;
      }
      // tinyobjloader fills missing numbers with 0: a line cut short must not read as a vertex at 0.
      const int needed = keyword == "vt" ? 1 : 3;
      if (numbers < needed) {
        return "line " + std::to_string(lineNo) + ": a " + std::string(keyword) + " line needs " +
               std::to_string(needed) + (needed == 1 ? " number" : " numbers") + " (file truncated?)";
      }
    }
    pos = end + 1;
  }
  return {};
}

// Identifies a welded vertex by its 0-based position, uv and normal indices, with -1 for an absent
// uv or normal. The file corner 5/2/3 becomes v 4, vt 1, vn 2.
struct CornerKey {
  int v, vt, vn;
  bool operator==(const CornerKey&) const = default;
};

struct CornerKeyHash {
  std::size_t operator()(const CornerKey& k) const {
    // The casts through uint32_t turn -1 into a defined unsigned value. Each index is mixed into
    // the running hash, so the same three numbers in another order generally hash differently.
    uint64_t h = uint64_t(uint32_t(k.v)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(uint32_t(k.vt)) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= uint64_t(uint32_t(k.vn)) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return std::size_t(h);
  }
};

// Sets `bad` to the index of the first offending number and leaves it alone on success. The index
// counts single numbers, so callers divide by 3 or 2 to find the element: 7 in the vertex array is
// reported as vertex 3.
bool AllFinite(const std::vector<tinyobj::real_t>& values, std::size_t& bad) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) {
      bad = i;
      return false;
    }
  }
  return true;
}

// Keeps a multi-line loader message to one line, since the tool reports a failure as a single
// line. Without a newline, find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& s) {
  std::string line = s.substr(0, s.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

// Checks the raw text, lets tinyobjloader parse it, checks the index ranges, then welds corners
// and fans faces into sub-meshes. Any problem throws MeshIoError, so a partly read mesh is never
// returned.
MeshData ReadObjFile(const std::filesystem::path& file) {
  std::string text = ReadFileBytes(file);
  if (text.empty()) throw MeshIoError(file, "the file is empty");
  if (text.find('\0') != std::string::npos) throw MeshIoError(file, "binary data, not an OBJ text file");

  if (const std::string problem = CheckNumbers(text); !problem.empty()) throw MeshIoError(file, problem);

  NameKeepingMaterialReader materialReader(file.parent_path(), UsedMaterialNames(text));
  // Moves the text away, so CheckNumbers and UsedMaterialNames have to run before this line.
  std::istringstream stream(std::move(text));
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  const bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &stream, &materialReader,
                                   /*triangulate=*/false, /*default_vcols_fallback=*/false);
  // Any error text counts as failure, even when the loader reports success.
  if (!ok || !err.empty()) throw MeshIoError(file, err.empty() ? "not a readable OBJ file" : FirstLine(err));
  // The loader drops such a face with no more than a warning. The test matches the wording of that
  // warning, so check it when tinyobjloader is updated.
  if (warn.find("Degenerated face") != std::string::npos) {
    throw MeshIoError(file, "a face has fewer than 3 corners (file truncated?)");
  }

  std::size_t bad = 0;
  if (!AllFinite(attrib.vertices, bad))
    throw MeshIoError(file, "vertex " + std::to_string(bad / 3 + 1) + " has a non-finite coordinate");
  if (!AllFinite(attrib.normals, bad))
    throw MeshIoError(file, "normal " + std::to_string(bad / 3 + 1) + " has a non-finite component");
  if (!AllFinite(attrib.texcoords, bad))
    throw MeshIoError(file, "texture coordinate " + std::to_string(bad / 2 + 1) + " is not finite");

  const int positionCount = int(attrib.vertices.size() / 3);
  const int normalCount = int(attrib.normals.size() / 3);
  const int uvCount = int(attrib.texcoords.size() / 2);

  MeshData mesh;
  std::vector<int32_t> positionOf;  // OBJ position index of each welded vertex
  std::unordered_map<CornerKey, int32_t, CornerKeyHash> welded;
  // Keyed by shape name and material and declared outside the shape loop, so faces of equally
  // named shapes with the same material share one sub-mesh. A shape with two materials gives two.
  std::map<std::pair<std::string, int>, std::size_t> subMeshOf;
  bool everyCornerHasNormal = true;
  std::vector<int32_t> corners;

  for (const tinyobj::shape_t& shape : shapes) {
    const tinyobj::mesh_t& m = shape.mesh;
    std::size_t offset = 0;
    for (std::size_t f = 0; f < m.num_face_vertices.size(); ++f) {
      const std::size_t n = m.num_face_vertices[f];
      // Checked before the corners are read, as `offset + k` must stay inside the index list.
      if (offset + n > m.indices.size())
        throw MeshIoError(file, "a face has more corners than can be read (more than 255?)");
      const int materialId = f < m.material_ids.size() ? m.material_ids[f] : -1;
      const auto key = std::make_pair(shape.name, materialId);
      auto it = subMeshOf.find(key);
      if (it == subMeshOf.end()) {
        SubMesh sub;
        sub.name = shape.name.empty() ? "default" : shape.name;
        sub.material = materialId >= 0 && std::size_t(materialId) < materials.size()
                           ? materials[materialId].name
                           : "default";
        it = subMeshOf.emplace(key, mesh.subMeshes.size()).first;
        mesh.subMeshes.push_back(std::move(sub));
      }
      corners.clear();
      for (std::size_t k = 0; k < n; ++k) {
        const tinyobj::index_t& idx = m.indices[offset + k];
        if (idx.vertex_index < 0) {
          // tinyobjloader has already resolved relative (negative) indices.
          throw MeshIoError(
              file,
              "a face refers to a vertex before the first one (a relative index reaching back too far)");
        }
        if (idx.vertex_index >= positionCount) {
          throw MeshIoError(file, "a face uses vertex " + std::to_string(idx.vertex_index + 1) +
                                      ", but the file has " + std::to_string(positionCount) + " vertices");
        }
        if (idx.normal_index >= normalCount) {
          throw MeshIoError(file, "a face uses normal " + std::to_string(idx.normal_index + 1) +
                                      ", but the file has " + std::to_string(normalCount) + " normals");
        }
        if (idx.texcoord_index >= uvCount) {
          throw MeshIoError(file, "a face uses texture coordinate " + std::to_string(idx.texcoord_index + 1) +
                                      ", but the file has " + std::to_string(uvCount) +
                                      " texture coordinates");
        }
        // One corner without a normal is enough to have all normals computed at the end.
        if (idx.normal_index < 0) everyCornerHasNormal = false;
        const CornerKey ck{idx.vertex_index, idx.texcoord_index < 0 ? -1 : idx.texcoord_index,
                           idx.normal_index < 0 ? -1 : idx.normal_index};
        // The candidate index is the current vertex count, so it is right only if an insertion is
        // followed by one push to each of positions, normals, uvs and positionOf. A repeated
        // corner reuses the stored index; a cube with flat normals ends up with 24 vertices from 8
        // positions.
        auto [w, inserted] = welded.try_emplace(ck, int32_t(mesh.positions.size()));
        if (inserted) {
          // The float pointers compile only while tinyobj::real_t is float.
          const float* p = &attrib.vertices[3 * std::size_t(ck.v)];
          mesh.positions.emplace_back(p[0], p[1], p[2]);
          if (ck.vn >= 0) {
            const float* q = &attrib.normals[3 * std::size_t(ck.vn)];
            mesh.normals.emplace_back(q[0], q[1], q[2]);
          } else {
            // Placeholder that keeps the arrays parallel; it is replaced when normals are computed
            // below.
            mesh.normals.push_back(Vector3::zero());
          }
          if (ck.vt >= 0) {
            const float* t = &attrib.texcoords[2 * std::size_t(ck.vt)];
            mesh.uvs.emplace_back(t[0], t[1]);
          } else {
            mesh.uvs.push_back(Vector2::zero());
          }
          positionOf.push_back(ck.v);
        }
        corners.push_back(w->second);
      }
      std::vector<int32_t>& out = mesh.subMeshes[it->second].indices;
      // A fan around the first corner: a quad 0 1 2 3 gives 0 1 2 and 0 2 3, and n corners give n
      // - 2 triangles. The winding of the face is kept.
      for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
        out.push_back(corners[0]);
        out.push_back(corners[k]);
        out.push_back(corners[k + 1]);
      }
      offset += n;
    }
    // If the recorded face sizes add up to less than the index list, the leftover corners belong
    // to no face and would vanish silently.
    if (offset != m.indices.size())
      throw MeshIoError(file, "a face has more corners than can be read (more than 255?)");
  }

  if (mesh.TriangleCount() == 0)
    throw MeshIoError(file, "no faces (not an OBJ mesh, or the file is truncated)");
  // A file that gives normals for only some corners gets computed normals
  // everywhere, so that one mesh never mixes the two.
  if (!everyCornerHasNormal) ComputeAreaWeightedNormals(mesh, positionOf, std::size_t(positionCount));
  return mesh;
}

}  // namespace Scindra
