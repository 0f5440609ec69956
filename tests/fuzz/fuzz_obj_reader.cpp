// The OBJ reader on arbitrary text: a valid mesh or MeshIoError, nothing else.
#include <cstdint>
#include <string_view>

#include "meshio/MeshReader.h"
#include "tests/fuzz/MeshChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Scindra::Fuzz::CheckMesh(
        Scindra::ParseObj(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.obj"));
  } catch (const Scindra::MeshIoError&) {
  }
  return 0;
}
