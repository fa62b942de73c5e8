#pragma once
// Storage for scene objects and components, recycled beneath the scene graph. A game that keeps
// spawning and removing the same kinds of things (customers, boxes, coins) would otherwise ask
// the heap for every one: here a destroyed object's or component's block goes onto the free
// list of its size class and the next object or component of that class takes it. What a
// handle to the old occupant says is unaffected: the handle table gives every new occupant a
// new generation, so a handle to a destroyed object answers nothing even when the same memory
// holds another object.
//
// Size classes are multiples of 16 bytes up to kLargest; bigger blocks come from the heap and go
// back to it. Blocks are kept for the rest of the program (the peak of live objects decides how
// many). A class with no free block cuts a new one from a chunk shared by all classes; each
// chunk the heap gives is twice the last, up to kLargestChunk, so a store that grows by a few
// objects now and then (a zone opening, a longer queue) finds room in the chunk it has instead
// of asking the heap each time. Any thread may allocate and free (a loader on a worker); one
// lock guards the lists.
#include <cstddef>
#include <cstdint>

namespace engine {

class ObjectStorage {
 public:
  static constexpr std::size_t kGranule = 16;            // bytes: a class is a multiple of this
  static constexpr std::size_t kLargest = 4096;          // bytes: larger blocks are not recycled
  static constexpr std::size_t kFirstChunk = 64 * 1024;  // bytes
  static constexpr std::size_t kLargestChunk = 4 * 1024 * 1024;  // bytes

  // A block of at least `size` bytes, aligned for any object of up to 16-byte alignment.
  [[nodiscard]] static void* Allocate(std::size_t size);
  // Gives back a block of Allocate(size), with the same size.
  static void Free(void* block, std::size_t size) noexcept;

  struct Stats {
    uint64_t fromHeap = 0;  // new blocks, not recycled ones (cut from a chunk, or large)
    uint64_t chunks = 0;    // chunks the heap gave for the small blocks
    uint64_t reused = 0;    // blocks taken from a free list
    uint64_t free = 0;      // blocks waiting on the free lists now
  };
  [[nodiscard]] static Stats Counts();
};

// A standard allocator over ObjectStorage, for small things made and dropped with the objects
// (an event's listeners).
template <class T>
struct StorageAllocator {
  static_assert(alignof(T) <= ObjectStorage::kGranule);
  using value_type = T;
  StorageAllocator() = default;
  template <class U>
  StorageAllocator(const StorageAllocator<U>&) {}  // NOLINT: converts like std::allocator
  [[nodiscard]] T* allocate(std::size_t n) {
    return static_cast<T*>(ObjectStorage::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { ObjectStorage::Free(p, n * sizeof(T)); }
  template <class U>
  friend bool operator==(const StorageAllocator&, const StorageAllocator<U>&) {
    return true;
  }
};

}  // namespace engine
