/*
 * Parses OBJ text into a Mesh in a single pass over its lines. Positions, normals and uvs collect
 * in lists, and a face can use only what was read before it, since Reader::Index checks against
 * the current list size. Each distinct corner becomes one mesh vertex in three parallel output
 * lists, and faces add triangles to the sub-mesh of the current material. The mesh is assembled
 * after the last line, so a parse fault leaves nothing half built.
 */
#include "engine/builtin/ObjMeshFile.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/mesh/Mesh.h"

namespace {

struct Reader {
  // Parse advances this before it handles a line, so Fail counts from 1 and names the line being
  // read.
  int line = 0;

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::invalid_argument("line " + std::to_string(line) + ": " + what);
  }

  float Number(std::string_view token, const char* what) const {
    float value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars stops at the first character it can't use, so the end test refuses "1.5x". It
    // does accept "inf" and "nan", which the finite test below refuses.
    if (token.empty() || ec != std::errc() || end != token.data() + token.size()) {
      Fail(std::string(what) + ": \"" + std::string(token) + "\" is not a number");
    }
    if (!std::isfinite(value)) Fail(std::string(what) + " is not finite");
    return value;
  }

  // A 1-based index (negative: from the end) into a list of `count` elements, as 0-based.
  int Index(std::string_view token, size_t count, const char* list) const {
    long long value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (token.empty() || ec != std::errc() || end != token.data() + token.size()) {
      Fail(std::string("\"") + std::string(token) + "\" is not a " + list + " index");
    }
    const long long n = static_cast<long long>(count);
    // With 8 elements read, 3 gives 2, -1 gives 7 and -8 gives 0; -9 gives -1 and is refused.
    const long long index = value < 0 ? n + value : value - 1;
    if (value == 0 || index < 0 || index >= n) {
      Fail(std::string(list) + " index " + std::to_string(value) + " is out of range (" + std::to_string(n) +
           " read so far)");
    }
    return static_cast<int>(index);
  }
};

// The tokens are views into the line, so they are valid only as long as the text is. Runs of
// blanks yield no empty token.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

}  // namespace

std::shared_ptr<Mesh> ObjMeshFile::Parse(std::string_view text, const std::string& name) {
  Reader r;
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;

  // The mesh's vertices: one per distinct (position, uv, normal) corner.
  std::map<std::tuple<int, int, int>, int32_t> corners;
  std::vector<Vector3> outPositions, outNormals;
  std::vector<Vector2> outUvs;
  bool everyCornerHasNormal = true;

  std::map<std::string, size_t> subMeshOf;
  std::vector<std::vector<int32_t>> subMeshes;
  std::string material = "";  // faces before any usemtl

  size_t pos = 0;
  // With <=, text that ends in a line break gets one more, empty line. The last line sets pos past
  // the size, which ends the loop.
  while (pos <= text.size()) {
    // Lines end in LF, CR LF or a lone CR (old Mac tools still write those).
    const size_t eol = text.find_first_of("\r\n", pos);
    std::string_view line =
        text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    if (eol == std::string_view::npos) {
      pos = text.size() + 1;
    } else {
      pos = eol + (text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n' ? 2 : 1);
    }
    ++r.line;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> t = Tokens(line);
    if (t.empty()) continue;
    const std::string_view kind = t[0];

    if (kind == "v" || kind == "vn") {
      if (t.size() != 4 && !(kind == "v" && t.size() == 5)) {
        r.Fail(std::string(kind) + " needs x y z, got " + std::to_string(t.size() - 1) + " numbers");
      }
      const Vector3 v(-r.Number(t[1], "x"), r.Number(t[2], "y"), r.Number(t[3], "z"));  // mirrored in x
      (kind == "v" ? positions : normals).push_back(v);
    } else if (kind == "vt") {
      if (t.size() < 3 || t.size() > 4)
        r.Fail("vt needs u v, got " + std::to_string(t.size() - 1) + " numbers");
      uvs.emplace_back(r.Number(t[1], "u"), r.Number(t[2], "v"));
    } else if (kind == "f") {
      if (t.size() < 4) r.Fail("a face needs at least three corners, got " + std::to_string(t.size() - 1));
      std::vector<int32_t> polygon;
      for (size_t k = 1; k < t.size(); ++k) {
        const std::string_view c = t[k];
        // "7/2/5" gives s1 = 1 and s2 = 3. "7//5" gives s1 = 1 and s2 = 2, so the uv text is empty
        // and uv stays -1. For "7" alone s1 is npos, and substr takes the whole token.
        const size_t s1 = c.find('/');
        const size_t s2 = s1 == std::string_view::npos ? std::string_view::npos : c.find('/', s1 + 1);
        const int p = r.Index(c.substr(0, s1), positions.size(), "position");
        int uv = -1;
        int n = -1;
        if (s1 != std::string_view::npos) {
          const std::string_view uvText =
              c.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
          if (!uvText.empty()) uv = r.Index(uvText, uvs.size(), "uv");
          if (s2 != std::string_view::npos) n = r.Index(c.substr(s2 + 1), normals.size(), "normal");
        }
        // One corner without a normal is enough to have the whole mesh's normals recalculated at
        // the end; those collected are then dropped.
        everyCornerHasNormal = everyCornerHasNormal && n >= 0;
        // The key holds resolved indices, so "8" and "-1" name the same position when 8 have been
        // read. Corners that share a position but not a normal stay apart: a cube with 8 positions
        // and one normal per side gets 24 vertices.
        const auto key = std::make_tuple(p, uv, n);
        auto found = corners.find(key);
        if (found == corners.end()) {
          found = corners.emplace(key, static_cast<int32_t>(outPositions.size())).first;
          outPositions.push_back(positions[static_cast<size_t>(p)]);
          outUvs.push_back(uv >= 0 ? uvs[static_cast<size_t>(uv)] : Vector2(0, 0));
          outNormals.push_back(n >= 0 ? normals[static_cast<size_t>(n)] : Vector3::zero());
        }
        polygon.push_back(found->second);
      }
      // Made on a material's first face, so a usemtl without faces leaves no empty sub-mesh, and
      // returning to an earlier material adds to its existing one.
      auto sub = subMeshOf.find(material);
      if (sub == subMeshOf.end()) {
        sub = subMeshOf.emplace(material, subMeshes.size()).first;
        subMeshes.emplace_back();
      }
      std::vector<int32_t>& list = subMeshes[sub->second];
      // A fan around the first corner, each triangle reversed (see the mirror above).
      for (size_t k = 1; k + 1 < polygon.size(); ++k) {
        // Corners a, b, c, d give (a, c, b) and (a, d, c); a triangle runs the loop once.
        list.push_back(polygon[0]);
        list.push_back(polygon[k + 1]);
        list.push_back(polygon[k]);
      }
    } else if (kind == "usemtl") {
      material = t.size() > 1 ? std::string(t[1]) : std::string();
    } else if (kind == "o" || kind == "g" || kind == "s" || kind == "mtllib" || kind == "l" || kind == "p") {
      // Names, smoothing groups, material libraries, lines and points: not part of a triangle mesh.
    } else {
      r.Fail("unknown statement \"" + std::string(kind) + "\"");
    }
  }
  // A sub-mesh exists only once a face was read, and a face has at least three corners, so each
  // sub-mesh holds a triangle.
  if (subMeshes.empty()) throw std::invalid_argument("the file has no face");

  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices(std::move(outPositions));
  mesh->SetUV(std::move(outUvs));
  mesh->SetSubMeshCount(static_cast<int32_t>(subMeshes.size()));
  for (size_t s = 0; s < subMeshes.size(); ++s)
    mesh->SetTriangles(std::move(subMeshes[s]), static_cast<int32_t>(s));
  if (everyCornerHasNormal) {
    mesh->SetNormals(std::move(outNormals));
  } else {
    mesh->RecalculateNormals();
  }
  return mesh;
}
