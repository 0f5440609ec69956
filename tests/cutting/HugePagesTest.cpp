// The sizing of big result buffers to whole huge pages.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cutting/core/HugePages.h"
#include "engine/math/Vector3.h"

namespace Scindra {
namespace {

constexpr size_t kHuge = size_t{2} << 20;

TEST(HugePages, BigBuffersFillWholeHugePagesWithTheAllocatorsHeaderAndSmallOnesKeepTheirSize) {
  struct Case {
    size_t count, size;
    bool rounded;
  };
  const Case cases[] = {
      {0, 12, false},
      {1000, 12, false},
      {(size_t{1} << 20) / 12 - 1, 12, false},  // just under 1 MiB
      {(size_t{1} << 20) / 12 + 1, 12, true},
      {kHuge / 4, 4, true},      // exactly 2 MiB of data: the header needs the next page
      {kHuge / 4 - 8, 4, true},  // 2 MiB less the header: fits as it is
      {1497603, 12, true},       // the vertices of a piece of the big dragon
      {1497603, 8, true},
      {12345678, 32, true},
      {SIZE_MAX / 8, 8, false},  // too big to round: left as asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.size));
    const size_t capacity = HugePageCapacity(c.count, c.size);
    if (!c.rounded) {
      EXPECT_EQ(capacity, c.count);
      continue;
    }
    EXPECT_GE(capacity, c.count);
    // The block the allocator maps (data plus its 16-byte header, in 16-byte
    // steps) ends on a 2 MiB boundary, less than a huge page past the data.
    const size_t block = (capacity * c.size + 16 + 15) / 16 * 16;
    EXPECT_LE(block % kHuge == 0 ? 0 : kHuge - block % kHuge, c.size + 16);
    EXPECT_LT(capacity * c.size - c.count * c.size, kHuge);
  }
}

TEST(HugePages, AFreshReserveKeepsNothingAndGrowsOnlyWhenItMust) {
  std::vector<Vector3> v(10, Vector3(1, 2, 3));
  ReserveFresh(v, 5);  // room enough: untouched
  EXPECT_EQ(v.size(), 10u);
  ReserveFresh(v, 300000);  // grows fresh: the contents are not kept
  EXPECT_TRUE(v.empty());
  EXPECT_GE(v.capacity(), 300000u);
  v.resize(300000, Vector3(4, 5, 6));  // the advised memory is ordinary memory
  EXPECT_EQ(v.back().z, 6.0f);
}

}  // namespace
}  // namespace Scindra
