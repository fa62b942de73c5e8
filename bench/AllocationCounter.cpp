/*
 * Replaces the global operator new and delete to count allocations across all threads and pass
 * each requested size to an optional hook.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<AllocationHook> g_hook{nullptr};
// Set while this thread runs the hook: an allocation made inside it is still counted but does not
// call the hook again, which would recurse without end.
thread_local bool t_inHook = false;

void Count(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const AllocationHook hook = g_hook.load(std::memory_order_relaxed);
  if (!hook || t_inHook) return;
  t_inHook = true;
  hook(size);
  t_inHook = false;
}

void* Allocate(std::size_t size) {
  Count(size);
  // malloc(0) may return null, which would look like a failure, so zero asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t al) {
  Count(size);
  const auto a = static_cast<std::size_t>(al);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
  // 16 become 32.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void SetAllocationHook(AllocationHook hook) { g_hook.store(hook, std::memory_order_relaxed); }

// Every other form (arrays, nothrow) goes through these in the standard library.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t al) { return AllocateAligned(size, al); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
