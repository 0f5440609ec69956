// Large result buffers that the kernel may back with huge pages.
//
// A cut of a big mesh writes every corner of both pieces into memory fresh
// from the kernel, and handing out 4 KiB pages one fault at a time costs more
// than the writing. Where transparent huge pages are enabled on request
// (Linux, "madvise" mode), advising a fresh buffer before its first touch lets
// every fault bring in 2 MiB at once. Elsewhere the advice does nothing.
//
// A buffer is huge from its first byte to its last only when its mapping
// starts and ends on 2 MiB boundaries. Linux places an anonymous mapping whose
// length is a whole number of 2 MiB pages on such a boundary, and the C
// library maps a large block with its small header in front; so a large
// buffer is sized to whole huge pages less that header (HugePageCapacity), and
// the first huge page, where the header was written before the advice came,
// is made huge at once. The cost is memory backed but not used: up to one huge
// page per buffer (so at most as much again for the smallest advised buffers
// of 1 MiB, at most half as much again from 4 MiB on), for one fault per 2 MiB
// instead of 512.
#pragma once

#include <cstddef>
#include <vector>

namespace Scindra {

// Advises every page of [data, data + bytes) to be huge, and makes the first
// huge page of the buffer huge at once when the buffer starts right at its
// beginning. Buffers under 1 MiB are left alone. Thread-safe; never fails
// (advice only).
void AdviseHugePages(const void* data, size_t bytes);

// The number of elements of `size` bytes to reserve for at least `count`: up
// to the end of the last 2 MiB page that the block (with the allocator's
// header) reaches, from 1 MiB on; `count` itself below.
size_t HugePageCapacity(size_t count, size_t size);

// Makes room for `count` elements in `v` without keeping its contents when it
// must grow (a grown buffer is fresh, and advised before anything touches it).
// The size is left as it is when the room is there already, 0 otherwise.
template <typename T>
void ReserveFresh(std::vector<T>& v, size_t count) {
  if (v.capacity() >= count) return;
  std::vector<T>().swap(v);
  v.reserve(HugePageCapacity(count, sizeof(T)));
  AdviseHugePages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace Scindra
