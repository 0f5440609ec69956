// Small operations on lists (std::vector) and fixed arrays (std::array):
// random picks, checked reads, clamped reads.
//
// GetRandom needs at least one element: on an empty list it throws
// std::out_of_range instead of reading past the end. The random index comes
// from the engine's one generator (Random::Range), so headless runs repeat.
//
// Main thread only (the generator is).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"

class ListExtentions {
 public:
  ListExtentions() = delete;

  template <class T>
  static const T& GetRandom(const std::vector<T>& list) {
    int32_t index = 0;
    return GetRandom(list, index);
  }
  template <class T>
  static const T& GetRandom(const std::vector<T>& list, int32_t& index) {
    index = RandomIndex(list.size());
    return list[static_cast<size_t>(index)];
  }
  template <class T, size_t N>
  static const T& GetRandom(const std::array<T, N>& array) {
    int32_t index = 0;
    return GetRandom(array, index);
  }
  template <class T, size_t N>
  static const T& GetRandom(const std::array<T, N>& array, int32_t& index) {
    index = RandomIndex(N);
    return array[static_cast<size_t>(index)];
  }

  // False with T{} when index is out of range, else true with the element.
  template <class T>
  static bool TryGetValue(const std::vector<T>& list, int32_t index, T& value) {
    return TryGet(list.data(), list.size(), index, value);
  }
  template <class T, size_t N>
  static bool TryGetValue(const std::array<T, N>& array, int32_t index, T& value) {
    return TryGet(array.data(), N, index, value);
  }

  // True when index < 0 or index >= count.
  template <class T>
  static bool IsIndexOutOfRange(const std::vector<T>& list, int32_t index) {
    return OutOfRange(list.size(), index);
  }
  template <class T, size_t N>
  static bool IsIndexOutOfRange(const std::array<T, N>& array, int32_t index) {
    (void)array;
    return OutOfRange(N, index);
  }

  // T{} for an empty list; otherwise the element at index, clamped to the list.
  template <class T>
  static T ClampIndex(const std::vector<T>& list, int32_t index) {
    if (list.empty()) return T{};
    if (index <= 0) return list.front();
    if (static_cast<size_t>(index) >= list.size()) return list.back();
    return list[static_cast<size_t>(index)];
  }

  // True when count == index + 1.
  template <class T>
  static bool IsLast(const std::vector<T>& list, int32_t index) {
    return static_cast<int64_t>(list.size()) == static_cast<int64_t>(index) + 1;
  }

 private:
  static int32_t RandomIndex(size_t count) {
    if (count == 0) throw std::out_of_range("ListExtentions::GetRandom: the list is empty");
    return Random::Range(0, static_cast<int32_t>(count));
  }
  static bool OutOfRange(size_t count, int32_t index) {
    return index < 0 || static_cast<size_t>(index) >= count;
  }
  template <class T>
  static bool TryGet(const T* data, size_t count, int32_t index, T& value) {
    if (OutOfRange(count, index)) {
      value = T{};
      return false;
    }
    value = data[static_cast<size_t>(index)];
    return true;
  }
};
