#pragma once
#include <cstddef>
#include <cstdint>

// Heap allocations made through operator new since the benchmark binary started (every form of
// operator new of this binary is replaced to count them).
[[nodiscard]] uint64_t AllocationCount();

// A debug aid for finding where a benchmark allocates: while a hook is set, every counted
// allocation is also handed to it (its size), on the allocating thread. The hook must not
// allocate; an allocation it makes anyway is counted and not handed back to it. nullptr: none.
using AllocationHook = void (*)(std::size_t size);
void SetAllocationHook(AllocationHook hook);
