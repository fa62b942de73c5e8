#pragma once
#include <cstdint>

// Heap allocations made through operator new since the benchmark binary started (every form of
// operator new of this binary is replaced to count them).
[[nodiscard]] uint64_t AllocationCount();
