/*
 * Finds a fetched mesh file on disk and turns it into the bundle the cutting tests use, reporting
 * a missing or unreadable file through an empty result and a reason instead of an exception.
 */
#include "tests/cutting/FetchedMeshes.h"

#include <cstdlib>
#include <utility>

#include "meshio/CutterMeshConvert.h"
#include "meshio/MeshIoError.h"
#include "meshio/MeshReader.h"

namespace Scindra::CutTesting {

std::filesystem::path FetchedDataFolder() {
  // A variable that is set but empty counts as unset, so it falls through to the next choice.
  if (const char* d = std::getenv("SCINDRA_BENCH_DATA"); d && *d) return d;
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
    return std::filesystem::path(x) / "scindra" / "bench-data";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".cache" / "scindra" / "bench-data";
}

Vector3 BoundsCentre(const std::vector<Vector3>& positions) {
  if (positions.empty()) return Vector3::zero();
  Vector3 lo = positions.front(), hi = lo;
  for (const Vector3& p : positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  return (lo + hi) * 0.5f;
}

std::optional<FetchedMesh> LoadFetchedMesh(const std::string& file, std::string& why) {
  const std::filesystem::path path = FetchedDataFolder() / file;
  if (!std::filesystem::exists(path)) {
    why = path.string() + " is not fetched; run scripts/fetch-bench-data.sh";
    return std::nullopt;
  }
  FetchedMesh m;
  // Only MeshIoError becomes a reason in `why`; an exception of another type passes on to the
  // caller.
  try {
    m.data = ReadMeshFile(path);
  } catch (const MeshIoError& e) {
    why = e.what();
    return std::nullopt;
  }
  m.snapshot = ToCutterMesh(m.data);
  m.centre = BoundsCentre(m.data.positions);
  return m;
}

}  // namespace Scindra::CutTesting
