#include "meshio/CutterMeshConvert.h"

#include <algorithm>
#include <stdexcept>

namespace Scindra {

CutterMesh ToCutterMesh(const MeshData& mesh) {
  std::vector<std::vector<int32_t>> lists;
  lists.reserve(mesh.subMeshes.size());
  for (const SubMesh& s : mesh.subMeshes) lists.push_back(s.indices);
  return CutterMesh::FromArrays(mesh.positions, mesh.normals, mesh.uvs, {}, std::move(lists));
}

MeshData PieceToMeshData(const CutterMesh& piece, const std::vector<SubMesh>& sourceSubMeshes) {
  MeshData out;
  out.positions = piece.Vertices;
  out.normals = piece.Normals;
  out.uvs = piece.UVs;
  // A piece's arrays are parallel by construction; pad defensively so the
  // writer never sees a short array.
  out.normals.resize(out.positions.size(), Vector3::zero());
  out.uvs.resize(out.positions.size(), Vector2::zero());
  const int32_t count = piece.SubMeshCount();
  for (int32_t k = 0; k < count; ++k) {
    SubMesh sub;
    if (k == count - 1) {
      sub.name = kCapSubMeshName;
      sub.material = kCapSubMeshName;
    } else if (std::size_t(k) < sourceSubMeshes.size()) {
      sub.name = sourceSubMeshes[k].name;
      sub.material = sourceSubMeshes[k].material;
    } else {
      sub.name = "submesh" + std::to_string(k);
      sub.material = "default";
    }
    sub.indices = piece.GetIndices(k);
    out.subMeshes.push_back(std::move(sub));
  }
  return out;
}

std::size_t CountCapPolygons(const CutterMesh& piece) {
  if (piece.SubMeshCount() == 0) return 0;
  const std::vector<int32_t>& cap = piece.GetIndices(piece.SubMeshCount() - 1);
  const std::vector<Vector3>& v = piece.Vertices;
  const std::size_t triangles = cap.size() / 3;
  // The outer corners (0 and 2) of cap triangle t: its centre and one outline point.
  auto outer = [&](std::size_t t, int k) -> const Vector3& {
    return v.at(std::size_t(cap[3 * t + (k == 0 ? 0 : 2)]));
  };
  auto hasOuter = [&](std::size_t t, const Vector3& c) { return outer(t, 0) == c || outer(t, 1) == c; };
  std::size_t polygons = 0;
  std::size_t t = 0;
  while (t < triangles) {
    ++polygons;
    // The centre is an outer corner shared with the following triangles. Both
    // outer corners can be shared with the next one (an outline point repeated,
    // the walk allows that), so take the one that carries the run further.
    std::size_t end = t + 1;
    for (int k = 0; k < 2; ++k) {
      const Vector3 c = outer(t, k);
      std::size_t e = t + 1;
      while (e < triangles && hasOuter(e, c)) ++e;
      end = std::max(end, e);
    }
    t = end;
  }
  return polygons;
}

}  // namespace Scindra
