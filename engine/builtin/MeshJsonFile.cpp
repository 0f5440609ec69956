/*
 * Turns JSON text into a Mesh and refuses bad input instead of repairing it. Parse works in a
 * fixed order because later members are checked against earlier ones: the vertex count bounds the
 * uvs, weights, normals and triangle indices, and the bind pose count bounds the bone indices.
 * NumbersOf converts JSON arrays to floats, and CheckCount compares the per-vertex lists with the
 * vertex count. Bounds, and normals the text leaves out, are computed once the triangles are in
 * the mesh.
 */
#include "engine/builtin/MeshJsonFile.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/math/BoneWeight.h"
#include "engine/math/Matrix4x4.h"
#include "engine/mesh/Mesh.h"

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument(what); }

// A flat array of finite numbers whose length is a multiple of `group`.
std::vector<float> NumbersOf(const json& a, const std::string& where, size_t group) {
  if (!a.is_array()) Fail(where + ": expected an array of numbers");
  // An empty array passes, since 0 is a multiple of any group. For vertices that gives a count of
  // 0, which puts every triangle index out of range.
  if (a.size() % group != 0)
    Fail(where + ": " + std::to_string(a.size()) + " numbers, not a multiple of " + std::to_string(group));
  std::vector<float> out;
  out.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (!a[i].is_number()) Fail(where + "[" + std::to_string(i) + "]: not a number");
    // Read as a double so that a value such as 1e39 is still finite here and fails the range test;
    // narrowing it to float first would be undefined. The 3.0e38 limit lies just under the largest
    // float, about 3.4e38.
    const double v = a[i].get<double>();
    // Beyond float range is as bad as infinite.
    if (!std::isfinite(v) || std::abs(v) > 3.0e38)
      Fail(where + "[" + std::to_string(i) + "]: not a finite number");
    out.push_back(static_cast<float>(v));
  }
  return out;
}

// at() throws the JSON library's own exception for an absent member, so Parse asks contains()
// first.
std::vector<float> Numbers(const json& doc, const char* member, size_t group) {
  return NumbersOf(doc.at(member), member, group);
}

// Relies on NumbersOf having checked the grouping, which makes the division in the message exact:
// 4 uv numbers for 3 vertices are reported as 2 entries.
void CheckCount(const std::vector<float>& values, size_t perVertex, size_t vertexCount, const char* member) {
  if (values.size() != perVertex * vertexCount)
    Fail(std::string(member) + ": " + std::to_string(values.size() / perVertex) + " entries for " +
         std::to_string(vertexCount) + " vertices");
}

}  // namespace

std::shared_ptr<Mesh> MeshJsonFile::Parse(std::string_view text, const std::string& name) {
  json doc;
  try {
    doc = json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    Fail(std::string("malformed JSON: ") + e.what());
  }
  if (!doc.is_object()) Fail("expected an object");
  // A misspelt optional member, say "normal", would otherwise be ignored and a default used in its
  // place.
  for (const auto& [key, value] : doc.items()) {
    static const std::array<const char*, 7> known = {"name",        "vertices",  "normals",  "uv",
                                                     "boneWeights", "bindposes", "subMeshes"};
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) Fail("unknown member \"" + key + "\"");
  }
  if (!doc.contains("vertices")) Fail("vertices: missing");
  if (!doc.contains("subMeshes")) Fail("subMeshes: missing");

  auto mesh = std::make_shared<Mesh>(name);
  if (doc.contains("name")) {
    if (!doc["name"].is_string()) Fail("name: expected a string");
    mesh->name = doc["name"].get<std::string>();
  }

  const std::vector<float> v = Numbers(doc, "vertices", 3);
  const size_t vertexCount = v.size() / 3;
  std::vector<Vector3> vertices(vertexCount);
  for (size_t i = 0; i < vertexCount; ++i) vertices[i] = Vector3(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
  mesh->SetVertices(std::move(vertices));

  if (doc.contains("uv")) {
    const std::vector<float> t = Numbers(doc, "uv", 2);
    CheckCount(t, 2, vertexCount, "uv");
    std::vector<Vector2> uv(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) uv[i] = Vector2(t[2 * i], t[2 * i + 1]);
    mesh->SetUV(std::move(uv));
  }

  size_t boneCount = 0;
  if (doc.contains("bindposes")) {
    const json& b = doc["bindposes"];
    if (!b.is_array()) Fail("bindposes: expected an array of matrices");
    std::vector<Matrix4x4> bindposes;
    for (size_t i = 0; i < b.size(); ++i) {
      const std::string where = "bindposes[" + std::to_string(i) + "]";
      if (!b[i].is_array() || b[i].size() != 16) Fail(where + ": expected 16 numbers");
      const std::vector<float> m = NumbersOf(b[i], where, 16);
      std::array<float, 16> values{};
      for (int k = 0; k < 16; ++k) values[k] = m[k];
      bindposes.push_back(Matrix4x4::FromColumnMajor(values));
    }
    // Taken before the vector is moved away. It stays 0 without bindposes, and then a bone index
    // with a non-zero weight is refused.
    boneCount = bindposes.size();
    mesh->SetBindposes(std::move(bindposes));
  }

  if (doc.contains("boneWeights")) {
    const std::vector<float> w = Numbers(doc, "boneWeights", 8);
    CheckCount(w, 8, vertexCount, "boneWeights");
    std::vector<BoneWeight> weights(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
      const float* e = &w[8 * i];
      int32_t index[4];
      for (int k = 0; k < 4; ++k) {
        // A slot of zero weight may hold an index beyond the bind poses, but not a negative or
        // fractional one. With 2 bind poses, index 5 passes at weight 0 and fails at weight 0.5,
        // while 1.5 fails at both.
        const bool weighted = e[4 + k] != 0.0f;
        if (e[k] != std::floor(e[k]) || e[k] < 0 || (weighted && e[k] >= static_cast<float>(boneCount)))
          Fail("boneWeights, vertex " + std::to_string(i) + ": bone index " + std::to_string(e[k]) +
               " is not one of the " + std::to_string(boneCount) + " bind poses");
        index[k] = static_cast<int32_t>(e[k]);
      }
      weights[i] = BoneWeight{index[0], index[1], index[2], index[3], e[4], e[5], e[6], e[7]};
    }
    mesh->SetBoneWeights(std::move(weights));
  }

  const json& subs = doc["subMeshes"];
  if (!subs.is_array() || subs.empty()) Fail("subMeshes: expected an array of index arrays");
  mesh->SetSubMeshCount(static_cast<int32_t>(subs.size()));
  size_t triangleCount = 0;
  for (size_t s = 0; s < subs.size(); ++s) {
    const std::string where = "subMeshes[" + std::to_string(s) + "]";
    if (!subs[s].is_array()) Fail(where + ": expected an array of indices");
    std::vector<int32_t> indices;
    indices.reserve(subs[s].size());
    for (size_t i = 0; i < subs[s].size(); ++i) {
      const json& x = subs[s][i];
      // A number written as 2.0 counts as floating point and is refused. An unsigned value too
      // large for int64_t turns negative in get, so the test against 0 catches it.
      if (!x.is_number_integer() || x.get<int64_t>() < 0 ||
          x.get<int64_t>() >= static_cast<int64_t>(vertexCount))
        Fail(where + "[" + std::to_string(i) + "]: not a vertex index below " + std::to_string(vertexCount));
      indices.push_back(static_cast<int32_t>(x.get<int64_t>()));
    }
    try {
      mesh->SetTriangles(std::move(indices), static_cast<int32_t>(s), /*calculateBounds=*/false);
    } catch (const std::invalid_argument& e) {
      Fail(where + ": " + e.what());
    }
    // Counted from the JSON array, as indices has been moved from by now.
    triangleCount += subs[s].size() / 3;
  }
  if (triangleCount == 0) Fail("subMeshes: the mesh has no triangle");
  // SetTriangles was told to skip the bounds, so they are computed once here for all sub-meshes.
  mesh->RecalculateBounds();

  // Normals come after the triangles because RecalculateNormals works from them.
  if (doc.contains("normals")) {
    const std::vector<float> n = Numbers(doc, "normals", 3);
    CheckCount(n, 3, vertexCount, "normals");
    std::vector<Vector3> normals(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) normals[i] = Vector3(n[3 * i], n[3 * i + 1], n[3 * i + 2]);
    mesh->SetNormals(std::move(normals));
  } else {
    mesh->RecalculateNormals();
  }
  return mesh;
}
