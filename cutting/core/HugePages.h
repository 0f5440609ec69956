// Large result buffers that the kernel may back with huge pages.
//
// A cut of a big mesh writes every corner of both pieces into memory fresh
// from the kernel, and handing out 4 KiB pages one fault at a time costs more
// than the writing. Where transparent huge pages are enabled on request
// (Linux, "madvise" mode), advising a fresh buffer before its first touch lets
// every fault bring in 2 MiB at once. Elsewhere the advice does nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace Scindra {

// Advises the whole 2 MiB pages inside [data, data + bytes) to be huge pages.
// Buffers under 4 MiB are left alone. Thread-safe; never fails (advice only).
void AdviseHugePages(const void* data, size_t bytes);

// Makes room for `count` elements in `v` without keeping its contents when it
// must grow (a grown buffer is fresh, and advised before anything touches it).
// The size is left as it is when the room is there already, 0 otherwise.
template <typename T>
void ReserveFresh(std::vector<T>& v, size_t count) {
  if (v.capacity() >= count) return;
  std::vector<T>().swap(v);
  v.reserve(count);
  AdviseHugePages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace Scindra
