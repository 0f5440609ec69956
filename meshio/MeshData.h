// A mesh as read from or written to a file: one vertex array (positions,
// normals, uvs, all the same length) and one triangle index list per
// sub-mesh. Coordinates are in the file's own units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Scindra {

struct SubMesh {
  // Group name (OBJ `g`/`o`), "default" when the file names none.
  std::string name;
  // Material name (OBJ `usemtl`), "default" when the file names none.
  std::string material;
  // Three indices per triangle into the mesh's vertex arrays.
  std::vector<int32_t> indices;

  std::size_t TriangleCount() const { return indices.size() / 3; }
};

struct MeshData {
  std::vector<Vector3> positions;
  // One per position; not necessarily of unit length (cut results blend them).
  std::vector<Vector3> normals;
  // One per position; zero when the file has none.
  std::vector<Vector2> uvs;
  std::vector<SubMesh> subMeshes;

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const {
    std::size_t n = 0;
    for (const SubMesh& s : subMeshes) n += s.TriangleCount();
    return n;
  }
};

}  // namespace Scindra
