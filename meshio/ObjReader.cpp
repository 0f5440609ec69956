// OBJ reading with our own strict parser. Every number and index is parsed in
// full and checked (a value that does not parse, is not finite or does not fit
// is an error naming the line, never a quiet 0 or a wrapped index), lines may
// end in LF, CR LF or a lone CR, and nothing but the OBJ file itself is opened:
// a mesh keeps only the names of its materials, so an `mtllib` line is not
// followed (it could name a device, a FIFO or any other file).
//
// Read: v (x y z, up to four further numbers such as w or a colour, checked and
// dropped), vn (x y z), vt (u, optional v and w), f with v, v/vt, v//vn or
// v/vt/vn corners (negative indices count back from the last element read so
// far), g and o (the group; several names are joined with a space), usemtl.
// Every other statement (mtllib, s, l, p, curves, ...) carries nothing a
// triangle mesh keeps and is skipped. '#' starts a comment anywhere.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "meshio/FileBytes.h"
#include "meshio/MeshReader.h"
#include "meshio/VertexNormals.h"

namespace Scindra {
namespace {

// Element counts stay below this so that every index fits an int32_t.
constexpr int64_t kMaxElements = std::numeric_limits<int32_t>::max() - 1;

struct Corner {
  int32_t v, vt, vn;  // zero-based; -1 for none
  bool operator==(const Corner&) const = default;
};

struct CornerHash {
  std::size_t operator()(const Corner& k) const {
    uint64_t h = uint64_t(uint32_t(k.v)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(uint32_t(k.vt)) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= uint64_t(uint32_t(k.vn)) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return std::size_t(h);
  }
};

struct Face {
  std::size_t subMesh;
  std::size_t firstCorner;
  std::size_t cornerCount;
  std::size_t line;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

std::string Shown(std::string_view token) {
  std::string s(token.substr(0, 32));
  if (token.size() > 32) s += "...";
  return s;
}

class ObjParser {
 public:
  ObjParser(std::string_view text, const std::filesystem::path& file) : text_(text), file_(file) {}

  MeshData Parse() {
    std::size_t pos = 0;
    while (pos < text_.size()) {
      std::size_t end = pos;
      while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
      ++line_;
      ParseLine(text_.substr(pos, end - pos));
      // LF, CR LF and a lone CR each end one line.
      if (end < text_.size() && text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ++end;
      pos = end + 1;
    }
    return Build();
  }

 private:
  [[noreturn]] void Fail(const std::string& problem) const {
    throw MeshIoError(file_, "line " + std::to_string(line_) + ": " + problem);
  }

  void Tokenize(std::string_view line) {
    tokens_.clear();
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && IsSpace(line[i])) ++i;
      std::size_t j = i;
      while (j < line.size() && !IsSpace(line[j])) ++j;
      if (j > i) tokens_.push_back(line.substr(i, j - i));
      i = j;
    }
  }

  float Number(std::string_view token, std::string_view keyword) const {
    if (token.size() > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+') token.remove_prefix(1);
    double value = 0;
    const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Stored as 32-bit floats: a double beyond their range is as bad as NaN.
    if (ec != std::errc() || p != token.data() + token.size() || !std::isfinite(value) ||
        !std::isfinite(float(value))) {
      Fail("'" + Shown(token) + "' is not a finite number (" + std::string(keyword) + " line)");
    }
    return float(value);
  }

  // Reads `min` ... `max` numbers after the keyword into `out`.
  void Numbers(std::string_view keyword, std::size_t min, std::size_t max, std::vector<float>& out,
               std::size_t keep) {
    const std::size_t n = tokens_.size() - 1;
    if (n < min) {
      Fail("a " + std::string(keyword) + " line needs " + std::to_string(min) +
           (min == 1 ? " number" : " numbers") + " (file truncated?)");
    }
    if (n > max) {
      Fail("a " + std::string(keyword) + " line has " + std::to_string(n) + " numbers, at most " +
           std::to_string(max) + " are allowed");
    }
    float values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t k = 0; k < n; ++k) values[k] = Number(tokens_[k + 1], keyword);
    if (out.size() / keep >= std::size_t(kMaxElements)) Fail("too many " + std::string(keyword) + " lines");
    out.insert(out.end(), values, values + keep);
  }

  // One index of a corner: 1-based, or negative counting back from the last
  // element read so far. Returns the zero-based index; forward references are
  // checked once the whole file is read.
  int32_t Index(std::string_view part, std::string_view corner, int64_t countSoFar, const char* what) const {
    int64_t value = 0;
    const auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec == std::errc::result_out_of_range) {
      Fail("the " + std::string(what) + " index '" + Shown(part) + "' of corner '" + Shown(corner) +
           "' is out of range");
    }
    if (ec != std::errc() || p != part.data() + part.size()) {
      Fail("'" + Shown(corner) +
           "' is not a face corner (expected v, v/vt, v//vn or v/vt/vn with whole numbers)");
    }
    if (value == 0) Fail("corner '" + Shown(corner) + "' uses " + what + " index 0; OBJ counts from 1");
    if (value < 0) {
      const int64_t resolved = countSoFar + value;
      if (resolved < 0) {
        Fail("corner '" + Shown(corner) + "' refers to a " + what +
             " before the first one (a relative index reaching back too far)");
      }
      return int32_t(resolved);
    }
    if (value > kMaxElements) {
      Fail("the " + std::string(what) + " index '" + Shown(part) + "' of corner '" + Shown(corner) +
           "' is out of range");
    }
    return int32_t(value - 1);
  }

  void ParseFace() {
    if (tokens_.size() < 4) Fail("a face has fewer than 3 corners (file truncated?)");
    const int64_t vCount = int64_t(positions_.size() / 3);
    const int64_t vtCount = int64_t(uvs_.size() / 2);
    const int64_t vnCount = int64_t(normals_.size() / 3);
    Face face{CurrentSubMesh(), corners_.size(), tokens_.size() - 1, line_};
    for (std::size_t k = 1; k < tokens_.size(); ++k) {
      const std::string_view corner = tokens_[k];
      const std::size_t s1 = corner.find('/');
      const std::size_t s2 = s1 == std::string_view::npos ? s1 : corner.find('/', s1 + 1);
      if (s2 != std::string_view::npos && corner.find('/', s2 + 1) != std::string_view::npos) {
        Fail("'" + Shown(corner) + "' is not a face corner (expected v, v/vt, v//vn or v/vt/vn)");
      }
      Corner c{-1, -1, -1};
      c.v = Index(corner.substr(0, s1), corner, vCount, "vertex");
      if (s1 != std::string_view::npos) {
        const std::string_view vt = corner.substr(s1 + 1, s2 == std::string_view::npos ? s2 : s2 - s1 - 1);
        if (!vt.empty())
          c.vt = Index(vt, corner, vtCount, "texture coordinate");
        else if (s2 == std::string_view::npos)
          Fail("'" + Shown(corner) + "' ends in '/' without an index");
        if (s2 != std::string_view::npos) c.vn = Index(corner.substr(s2 + 1), corner, vnCount, "normal");
      }
      corners_.push_back(c);
    }
    faces_.push_back(face);
  }

  std::size_t CurrentSubMesh() {
    const auto key = std::make_pair(group_, material_);
    auto it = subMeshOf_.find(key);
    if (it == subMeshOf_.end()) {
      it = subMeshOf_.emplace(key, subMeshes_.size()).first;
      subMeshes_.push_back(
          SubMesh{group_.empty() ? "default" : group_, material_.empty() ? "default" : material_, {}});
    }
    return it->second;
  }

  void ParseLine(std::string_view line) {
    Tokenize(line);
    if (tokens_.empty()) return;
    const std::string_view keyword = tokens_[0];
    if (keyword == "v") {
      Numbers(keyword, 3, 7, positions_, 3);
    } else if (keyword == "vn") {
      Numbers(keyword, 3, 3, normals_, 3);
    } else if (keyword == "vt") {
      Numbers(keyword, 1, 3, uvs_, 2);
    } else if (keyword == "f") {
      ParseFace();
    } else if (keyword == "g" || keyword == "o") {
      group_.clear();
      for (std::size_t k = 1; k < tokens_.size(); ++k) {
        if (k > 1) group_ += ' ';
        group_ += tokens_[k];
      }
    } else if (keyword == "usemtl") {
      material_ = tokens_.size() > 1 ? std::string(tokens_[1]) : std::string();
    }
  }

  [[noreturn]] void FailAt(std::size_t line, const std::string& problem) const {
    throw MeshIoError(file_, "line " + std::to_string(line) + ": " + problem);
  }

  MeshData Build() {
    const std::size_t positionCount = positions_.size() / 3;
    const std::size_t normalCount = normals_.size() / 3;
    const std::size_t uvCount = uvs_.size() / 2;
    if (faces_.empty()) throw MeshIoError(file_, "no faces (not an OBJ mesh, or the file is truncated)");

    MeshData mesh;
    mesh.subMeshes = std::move(subMeshes_);
    std::vector<int32_t> positionOf;  // OBJ position index of each welded vertex
    std::unordered_map<Corner, int32_t, CornerHash> welded;
    bool everyCornerHasNormal = true;
    std::vector<int32_t> ids;
    for (const Face& face : faces_) {
      ids.clear();
      for (std::size_t k = 0; k < face.cornerCount; ++k) {
        const Corner& c = corners_[face.firstCorner + k];
        if (std::size_t(c.v) >= positionCount) {
          FailAt(face.line, "a face uses vertex " + std::to_string(int64_t(c.v) + 1) + ", but the file has " +
                                std::to_string(positionCount) + " vertices");
        }
        if (c.vn >= 0 && std::size_t(c.vn) >= normalCount) {
          FailAt(face.line, "a face uses normal " + std::to_string(int64_t(c.vn) + 1) +
                                ", but the file has " + std::to_string(normalCount) + " normals");
        }
        if (c.vt >= 0 && std::size_t(c.vt) >= uvCount) {
          FailAt(face.line, "a face uses texture coordinate " + std::to_string(int64_t(c.vt) + 1) +
                                ", but the file has " + std::to_string(uvCount) + " texture coordinates");
        }
        if (c.vn < 0) everyCornerHasNormal = false;
        auto [w, inserted] = welded.try_emplace(c, int32_t(mesh.positions.size()));
        if (inserted) {
          if (mesh.positions.size() >= std::size_t(kMaxElements))
            throw MeshIoError(file_, "too many distinct face corners for 32-bit indices");
          const float* p = &positions_[3 * std::size_t(c.v)];
          mesh.positions.emplace_back(p[0], p[1], p[2]);
          if (c.vn >= 0) {
            const float* q = &normals_[3 * std::size_t(c.vn)];
            mesh.normals.emplace_back(q[0], q[1], q[2]);
          } else {
            mesh.normals.push_back(Vector3::zero());
          }
          if (c.vt >= 0) {
            const float* t = &uvs_[2 * std::size_t(c.vt)];
            mesh.uvs.emplace_back(t[0], t[1]);
          } else {
            mesh.uvs.push_back(Vector2::zero());
          }
          positionOf.push_back(c.v);
        }
        ids.push_back(w->second);
      }
      std::vector<int32_t>& out = mesh.subMeshes[face.subMesh].indices;
      for (std::size_t k = 1; k + 1 < ids.size(); ++k) {
        out.push_back(ids[0]);
        out.push_back(ids[k]);
        out.push_back(ids[k + 1]);
      }
    }
    // A file that gives normals for only some corners gets computed normals
    // everywhere, so that one mesh never mixes the two.
    if (!everyCornerHasNormal) ComputeAreaWeightedNormals(mesh, positionOf, positionCount);
    return mesh;
  }

  std::string_view text_;
  const std::filesystem::path& file_;
  std::size_t line_ = 0;
  std::vector<std::string_view> tokens_;
  std::vector<float> positions_, normals_, uvs_;
  std::vector<Corner> corners_;
  std::vector<Face> faces_;
  std::vector<SubMesh> subMeshes_;
  std::map<std::pair<std::string, std::string>, std::size_t> subMeshOf_;
  std::string group_, material_;
};

}  // namespace

MeshData ParseObj(std::string_view text, const std::filesystem::path& file) {
  if (text.empty()) throw MeshIoError(file, "the file is empty");
  if (text.find('\0') != std::string_view::npos) throw MeshIoError(file, "binary data, not an OBJ text file");
  return ObjParser(text, file).Parse();
}

MeshData ReadObjFile(const std::filesystem::path& file) { return ParseObj(ReadFileBytes(file), file); }

}  // namespace Scindra
