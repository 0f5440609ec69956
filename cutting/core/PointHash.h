// The bit mixer behind the cap code's hash tables (the outline walk's point
// classes and grid cells, the robust cap's weld grid): every input bit
// reaches every output bit, so that nearby cell coordinates and float bit
// patterns spread over the table's slots.
#pragma once

#include <cstdint>

namespace Scindra {

// The 64-bit finaliser of MurmurHash3.
constexpr uint64_t MixBits(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace Scindra
