// Writing a mesh as a Wavefront OBJ with a small .mtl beside it.
#pragma once

#include <filesystem>

#include "meshio/MeshData.h"
#include "meshio/MeshIoError.h"

namespace Scindra {

// Writes `mesh` to `objFile` and its materials to the same path with the
// extension .mtl. Each non-empty sub-mesh becomes a group (`g` with its name,
// `usemtl` with its material); each distinct material gets one .mtl entry
// with a colour of its own. Coordinates are written with 9 significant
// digits, enough to read back every 32-bit float exactly. Both files are
// written to temporary names first and renamed when complete, so a failure
// never leaves a half-written mesh behind. Throws MeshIoError.
//
// Thread-safe for different paths.
void WriteObjFile(const std::filesystem::path& objFile, const MeshData& mesh);

}  // namespace Scindra
