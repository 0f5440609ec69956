#include "cutting/core/HugePages.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Scindra {

namespace {

constexpr size_t kHuge = size_t{2} << 20;
constexpr size_t kPage = 4096;
// What the C library puts in front of a block it maps on its own (two words),
// and what it may round the block's size by; a little too much only costs
// address space.
constexpr size_t kHeader = 32;
constexpr size_t kLeastAdvised = kHuge / 2;

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Whether transparent huge pages are on ("always" or "madvise"), read once;
// true when the setting cannot be read (the advice alone decides then).
bool HugePagesSwitchedOn() {
  static const bool on = [] {
    std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (f == nullptr) return true;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    return !read || std::strstr(line, "[never]") == nullptr;
  }();
  return on;
}
#endif

}  // namespace

size_t HugePageCapacity(size_t count, size_t size) {
  if (size == 0 || count > (SIZE_MAX - 2 * kHuge) / size) return count;
  const size_t bytes = count * size;
  if (bytes < kLeastAdvised) return count;
  const size_t whole = (bytes + kHeader + kHuge - 1) / kHuge * kHuge;
  const size_t fitting = (whole - kHeader) / size;
  return fitting > count ? fitting : count;
}

void AdviseHugePages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (data == nullptr || bytes < kLeastAdvised) return;
  // The advice marks the mapping; a fault then brings in a huge page wherever
  // a whole aligned 2 MiB lies inside the marked part. So every page the
  // buffer touches is marked, not only its whole huge pages. Advice on memory
  // this process owns: a kernel without huge pages refuses it, which changes
  // nothing.
  const auto start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = start & ~(uintptr_t{kPage} - 1);
  const uintptr_t end = (start + bytes + kPage - 1) & ~(uintptr_t{kPage} - 1);
  (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  // The block's header page was written before the advice, so its huge page
  // would be handed out as 511 small ones, one fault each; collapsing it into
  // a huge page now costs one. (Linux 6.1 and later; older kernels refuse.)
  // The collapse does not ask the system's setting, so it is left out where
  // huge pages are switched off, as the faults would bring none either.
  constexpr int kCollapse = 25;  // MADV_COLLAPSE, missing from older C library headers
  const uintptr_t first = start & ~(uintptr_t{kHuge} - 1);
  if (start - first < kPage && first + kHuge <= end && HugePagesSwitchedOn())
    (void)madvise(reinterpret_cast<void*>(first), kHuge, kCollapse);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace Scindra
