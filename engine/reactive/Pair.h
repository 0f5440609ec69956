// Two consecutive values of a stream, as Pairwise delivers them.
#pragma once

template <class T>
struct Pair {
  T Previous{};
  T Current{};
  bool operator==(const Pair&) const = default;
};
