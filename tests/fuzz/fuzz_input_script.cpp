// The input-script reader on arbitrary text: a script or std::invalid_argument.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
