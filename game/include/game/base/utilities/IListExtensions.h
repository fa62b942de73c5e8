#pragma once
#include <utility>
#include <vector>

#include <engine/Random.h>

// In-place list helpers.
class IListExtensions {
 public:
  IListExtensions() = delete;

  // Fisher–Yates on the given generator (pass the world's, so that one seed gives one order):
  // each place from the first to the last but one swaps with a place drawn from itself to the
  // end. Fewer than two elements draw nothing.
  template <class T>
  static void Shuffle(std::vector<T>& list, engine::Random& random) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n - 1; ++i) {
      const int r = random.Range(i, n);
      using std::swap;
      swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(r)]);
    }
  }
};
