// Splits a mesh snapshot by a plane into two pieces and closes both cut faces
// with caps. Plain data in, plain data out: positions, normals, uvs, bone
// weights and index lists of a CutterMesh, in the plane's frame.
//
// Output (per piece): one index list per snapshot sub-mesh, in order, holding
// the triangles of that sub-mesh on the piece's side (possibly empty), then one
// more list holding the cap. Corners are never shared. Worst-case size of a
// piece: 3 corners per whole triangle of its side, 6 per split triangle, and
// 3 per cap polygon corner.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cutting/core/CutOptions.h"

namespace Scindra {

class CutterMesh;
class CutterPlane;

class MeshCut {
 public:
  // Result of a cut: [0] the left piece (the side the plane's normal points
  // into), [1] the right piece (the other side, points on the plane included).
  using Pieces = std::array<CutterMesh, 2>;

  MeshCut() = default;

  // The whole cut, caps included. Thread-safe: one MeshCut may serve any number
  // of threads at once (it has no state); the snapshot and plane are only read.
  // Each thread keeps the cut's working lists for its next cut (lists a very
  // big cut grew past 8 MiB are given back).
  // Returns std::nullopt (after the info line "No need cutting, because all
  // verticies are in one side.") when every triangle lies on one side or there
  // are no triangles. Throws, never returning a half-made result:
  //  - std::out_of_range: normals or uvs shorter than the vertices, an index
  //    list whose length is not a multiple of three, an index outside the
  //    vertices, or a fan cap outline that cannot be paired;
  //  - std::invalid_argument: bone weights neither empty nor one per vertex;
  //  - std::length_error: a piece would exceed 2^31 - 1 corners;
  //  - std::runtime_error: the robust cap's tessellator gave up.
  // A finite mesh gives finite pieces. NaN or infinite positions and normals
  // never crash or hang the cut; they only make the affected corners NaN or
  // infinite. A crossed edge shorter than 0.00001 (too short to have a
  // direction) is crossed at its middle; an edge parallel to the plane whose
  // ends count as on different sides crosses at its right-side end.
  // Bone weights are read only when victim.HasBoneWeight(); a piece has it
  // true when the victim had weights, so a piece can be cut again as it is.
  // The default options give the fan caps on the calling thread.
  std::optional<Pieces> Cut(const CutterMesh& victim, const CutterPlane& blade) const;
  std::optional<Pieces> Cut(const CutterMesh& victim, const CutterPlane& blade,
                            const CutOptions& options) const;

  // The same into `pieces`, reusing their buffers: pass the pieces of an
  // earlier cut (or empty ones) and keep passing them, and a run of cuts of
  // similar size allocates nothing after the first. Returns false where the
  // other form returns none; `pieces` is then left as it was. After an error
  // their contents are unspecified (but valid, empty or not).
  bool Cut(const CutterMesh& victim, const CutterPlane& blade, Pieces& pieces,
           const CutOptions& options = CutOptions{}) const;

 private:
  struct MeshCutData;  // the scratch record of one cut (MeshCut.cpp)

  bool CutInto(const CutterMesh& victim, const CutterPlane& blade, const CutOptions& options,
               Pieces& pieces) const;
  void CutFace(int32_t submesh, const std::array<bool, 3>& sides, int32_t index1, int32_t index2,
               int32_t index3, MeshCutData& data) const;
  // The cap polygons (walk or robust build); returns the cap's triangle count.
  size_t Capping(MeshCutData& data) const;
  template <typename Writer>
  void FillCap(MeshCutData& data, Writer& left, Writer& right) const;
};

}  // namespace Scindra
