#pragma once
// A debug aid for the benchmarks: records the call stack of every heap allocation counted while
// it listens, then prints the stacks that allocated most, with file and line (by addr2line).
// Recording allocates nothing (a fixed table; stacks beyond it are counted as "others").
#include <cstddef>
#include <cstdio>

namespace bench {

class AllocationSites {
 public:
  AllocationSites();  // loads the unwinder, so the first recorded stack allocates nothing
  ~AllocationSites();
  AllocationSites(const AllocationSites&) = delete;
  AllocationSites& operator=(const AllocationSites&) = delete;

  void Listen();  // from now on every counted allocation records its stack
  void Stop();
  // The `top` stacks that allocated most, `depth` frames of each, to `out`.
  void Print(std::FILE* out, size_t top, size_t depth) const;
};

}  // namespace bench
