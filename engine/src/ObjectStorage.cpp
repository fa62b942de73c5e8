#include "engine/ObjectStorage.h"

#include <mutex>
#include <new>

namespace engine {

namespace {

struct FreeBlock {
  FreeBlock* next;
};

constexpr std::size_t kClasses = ObjectStorage::kLargest / ObjectStorage::kGranule;

struct Lists {
  std::mutex lock;
  FreeBlock* heads[kClasses] = {};
  ObjectStorage::Stats stats;
};

// Never destroyed: objects may still be freed while static storage ends.
Lists& TheLists() {
  static Lists* lists = new Lists;
  return *lists;
}

// The class of a block of `size` bytes (0: the smallest).
std::size_t ClassOf(std::size_t size) {
  return (size == 0 ? 0 : size - 1) / ObjectStorage::kGranule;
}

}  // namespace

void* ObjectStorage::Allocate(std::size_t size) {
  static_assert(alignof(std::max_align_t) <= kGranule);
  Lists& l = TheLists();
  if (size > kLargest) {
    std::lock_guard<std::mutex> guard(l.lock);
    ++l.stats.fromHeap;
    return ::operator new(size);
  }
  const std::size_t c = ClassOf(size);
  {
    std::lock_guard<std::mutex> guard(l.lock);
    if (FreeBlock* b = l.heads[c]) {
      l.heads[c] = b->next;
      ++l.stats.reused;
      --l.stats.free;
      return b;
    }
    ++l.stats.fromHeap;
  }
  // Every block of a class has the class's full size, whichever size first asked for it.
  return ::operator new((c + 1) * kGranule);
}

void ObjectStorage::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  Lists& l = TheLists();
  auto* b = static_cast<FreeBlock*>(block);
  std::lock_guard<std::mutex> guard(l.lock);
  const std::size_t c = ClassOf(size);
  b->next = l.heads[c];
  l.heads[c] = b;
  ++l.stats.free;
}

ObjectStorage::Stats ObjectStorage::Counts() {
  Lists& l = TheLists();
  std::lock_guard<std::mutex> guard(l.lock);
  return l.stats;
}

}  // namespace engine
