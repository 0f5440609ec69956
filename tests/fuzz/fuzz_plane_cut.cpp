// The plane cut on meshes made from the input: corners on a coarse lattice
// (so that corners on the plane, edges along it and repeated corners are
// common), a few sub-meshes, optional bone weights, and now and then an index
// out of range or a value that is not finite, which must be refused with the
// documented exceptions. A mesh that is finite and valid must give pieces
// that are finite, with every index in range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/math/Finite.h"

using namespace Scindra;

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "fuzz_plane_cut: %s\n", what);
  std::abort();
}

float Coordinate(FuzzedDataProvider& in, bool& finite) {
  switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: {
      const float v = in.ConsumeFloatingPoint<float>();
      finite = finite && std::isfinite(v);
      return v;
    }
    case 1:
      return in.ConsumeFloatingPointInRange<float>(-1000.0f, 1000.0f);
    case 2:
      return 1e-6f * float(in.ConsumeIntegral<int8_t>());  // just off the plane
    default:
      return float(in.ConsumeIntegral<int8_t>()) / 8.0f;
  }
}

Vector3 Point(FuzzedDataProvider& in, bool& finite) {
  const float x = Coordinate(in, finite);
  const float y = Coordinate(in, finite);
  return {x, y, Coordinate(in, finite)};
}

void CheckPiece(const CutterMesh& piece) {
  const std::size_t n = piece.Vertices.size();
  if (piece.Normals.size() < n || piece.UVs.size() < n) Fault("a piece lacks normals or uvs");
  for (std::size_t i = 0; i < n; ++i) {
    if (!Finite(piece.Vertices[i]) || !Finite(piece.Normals[i]) || !Finite(piece.UVs[i]))
      Fault("a finite mesh gave a piece with a non-finite value");
  }
  if (piece.Triangles.size() % 3 != 0) Fault("a piece's triangle list is not whole triangles");
  for (int32_t s = 0; s < piece.SubMeshCount(); ++s) {
    for (int32_t index : piece.GetIndices(s)) {
      if (index < 0 || std::size_t(index) >= n) Fault("a piece has an index out of range");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  bool finite = true;
  bool valid = true;
  const int vertexCount = in.ConsumeIntegralInRange<int>(1, 96);
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uvs;
  for (int i = 0; i < vertexCount; ++i) {
    vertices.push_back(Point(in, finite));
    normals.push_back(Point(in, finite));
    uvs.emplace_back(Coordinate(in, finite), Coordinate(in, finite));
  }
  std::vector<BoneWeight> weights;
  if (in.ConsumeBool()) {
    for (int i = 0; i < vertexCount; ++i) {
      BoneWeight w;
      w.set(0, in.ConsumeIntegralInRange<int>(0, 3), in.ConsumeFloatingPointInRange<float>(0.0f, 1.0f));
      weights.push_back(w);
    }
  }
  std::vector<std::vector<int32_t>> subMeshes(std::size_t(in.ConsumeIntegralInRange<int>(1, 3)));
  const int triangles = in.ConsumeIntegralInRange<int>(1, 128);
  for (int t = 0; t < triangles; ++t) {
    std::vector<int32_t>& list =
        subMeshes[std::size_t(in.ConsumeIntegralInRange<int>(0, int(subMeshes.size()) - 1))];
    for (int k = 0; k < 3; ++k) {
      // Now and then one past the end: the cut must refuse it.
      const int32_t index = in.ConsumeIntegralInRange<int32_t>(0, vertexCount);
      valid = valid && index < vertexCount;
      list.push_back(index);
    }
  }
  const Vector3 point = Point(in, finite);
  Vector3 normal = Point(in, finite);
  if (normal.sqrMagnitude() == 0.0f) normal = Vector3(1, 0, 0);

  try {
    const CutterMesh mesh = CutterMesh::FromArrays(vertices, normals, uvs, weights, subMeshes);
    const std::optional<MeshCut::Pieces> pieces = MeshCut().Cut(mesh, CutterPlane(point, normal));
    if (pieces && finite && valid) {
      CheckPiece((*pieces)[0]);
      CheckPiece((*pieces)[1]);
    }
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
