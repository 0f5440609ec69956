/*
 * Converts meshes between the file-side MeshData and the cutter's CutterMesh, and counts the
 * outlines in a finished cap. The functions rely on one layout: index lists keep the order of the
 * source sub-meshes, and a piece's last sub-mesh is its cap. Names and materials are not passed to
 * the cutter, so PieceToMeshData takes them again from the source list by position.
 */
#include "app/meshio/CutterMeshConvert.h"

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
    // Tested first, so the last list is named as the cap whatever the source has at that position.
    // With two source sub-meshes and three in the piece, 0 and 1 take the source names and 2 is
    // the cap.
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

// Walks the cap as a row of triangle fans, counting each one and then skipping ahead while its
// centre repeats. For two squares of four triangles each, t goes 0, 4, 8 and the result is 2.
// Corners are compared by exact position, so a centre stored as several vertices still matches.
std::size_t CountCapPolygons(const CutterMesh& piece) {
  if (piece.SubMeshCount() == 0) return 0;
  const std::vector<int32_t>& cap = piece.GetIndices(piece.SubMeshCount() - 1);
  const std::vector<Vector3>& v = piece.Vertices;
  const std::size_t triangles = cap.size() / 3;
  auto ends = [&](std::size_t t, int k) -> const Vector3& {
    return v.at(std::size_t(cap[3 * t + (k == 0 ? 0 : 2)]));
  };
  std::size_t polygons = 0;
  std::size_t t = 0;
  while (t < triangles) {
    ++polygons;
    if (t + 1 >= triangles) break;
    // The centre is the outer corner (0 or 2) this triangle shares with the next one.
    const Vector3* centre = nullptr;
    for (int a = 0; a < 2 && centre == nullptr; ++a) {
      for (int b = 0; b < 2; ++b) {
        if (ends(t, a) == ends(t + 1, b)) {
          centre = &ends(t, a);
          break;
        }
      }
    }
    ++t;
    if (centre == nullptr) continue;  // a polygon of one triangle cannot occur, but stay safe
    const Vector3 c = *centre;
    while (t < triangles && (ends(t, 0) == c || ends(t, 1) == c)) ++t;
  }
  return polygons;
}

}  // namespace Scindra
