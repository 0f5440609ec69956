// The real meshes that scripts/fetch-bench-data.sh fetches (the Stanford bunny
// and dragon, the Snowden bust, the Utah teapot), read for the cutting tests
// and benchmarks, which skip a mesh that is not there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cutting/core/CutterMesh.h"
#include "engine/math/Vector3.h"
#include "meshio/MeshData.h"

namespace Scindra::CutTesting {

// Where the fetched meshes are: $SCINDRA_BENCH_DATA, else
// $XDG_CACHE_HOME/scindra/bench-data, else ~/.cache/scindra/bench-data.
std::filesystem::path FetchedDataFolder();

// The centre of the bounding box of `positions` (the origin when empty).
Vector3 BoundsCentre(const std::vector<Vector3>& positions);

// A fetched mesh: the file's data, its cut snapshot and its bounding-box centre.
struct FetchedMesh {
  MeshData data;
  CutterMesh snapshot;
  Vector3 centre;
};

// Reads `file` (a name in the fetched folder). When it is not fetched or
// cannot be read, returns none and says why in `why`.
std::optional<FetchedMesh> LoadFetchedMesh(const std::string& file, std::string& why);

}  // namespace Scindra::CutTesting
