// The PLY reader on arbitrary bytes (ASCII and binary): a valid mesh or
// MeshIoError, nothing else, and no allocation beyond what the bytes can fill
// (run with -malloc_limit_mb, as scripts/fuzz.sh does).
#include <cstdint>
#include <string_view>

#include "meshio/MeshReader.h"
#include "tests/fuzz/MeshChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Scindra::Fuzz::CheckMesh(
        Scindra::ParsePly(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ply"));
  } catch (const Scindra::MeshIoError&) {
  }
  return 0;
}
