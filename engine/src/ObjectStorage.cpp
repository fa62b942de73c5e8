#include "engine/ObjectStorage.h"

#include <sanitizer/asan_interface.h>

#include <mutex>
#include <new>

namespace engine {

namespace {

struct FreeBlock {
  FreeBlock* next;
};

constexpr std::size_t kClasses = ObjectStorage::kLargest / ObjectStorage::kGranule;
// A chunk's first granule links it to the previous chunk, so every chunk stays reachable (leak
// checkers see the storage as held, not lost).
constexpr std::size_t kChunkHeader = ObjectStorage::kGranule;

struct Lists {
  std::mutex lock;
  FreeBlock* heads[kClasses] = {};
  // The chunk new blocks are cut from: [cursor, end) is still uncut.
  unsigned char* cursor = nullptr;
  unsigned char* end = nullptr;
  void* lastChunk = nullptr;
  std::size_t nextChunk = ObjectStorage::kFirstChunk;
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

// Under the address sanitizer the storage marks what no object holds: the uncut rest of a chunk
// and every free block (its link included, unmarked only while the lists read or write it), and
// the tail of a block past the size asked for. A write past an object's end into its neighbour
// in the chunk, or a use of a freed object, is then caught as it would be on the heap. Without
// the sanitizer the marks are no-ops.
std::size_t BlockBytes(std::size_t c) { return (c + 1) * ObjectStorage::kGranule; }

void PushFree(Lists& l, void* block, std::size_t c) {
  auto* b = static_cast<FreeBlock*>(block);
  ASAN_UNPOISON_MEMORY_REGION(b, sizeof(FreeBlock));
  b->next = l.heads[c];
  l.heads[c] = b;
  ASAN_POISON_MEMORY_REGION(b, BlockBytes(c));
  ++l.stats.free;
}

// A block handed out for `size` bytes: those are usable, the rest of its class stays marked.
void* HandOut(void* block, std::size_t size, std::size_t c) {
  ASAN_POISON_MEMORY_REGION(block, BlockBytes(c));
  ASAN_UNPOISON_MEMORY_REGION(block, size == 0 ? 1 : size);
  return block;
}

// A new block of `bytes` (a class's full size) cut from the current chunk, or from a new one
// when it has too little left; the old chunk's rest becomes a free block of the class that fits.
// Under the lock.
void* Cut(Lists& l, std::size_t bytes) {
  if (static_cast<std::size_t>(l.end - l.cursor) < bytes) {
    if (const auto rest = static_cast<std::size_t>(l.end - l.cursor);
        rest >= ObjectStorage::kGranule)
      PushFree(l, l.cursor, rest / ObjectStorage::kGranule - 1);
    auto* chunk = static_cast<unsigned char*>(::operator new(l.nextChunk));
    *static_cast<void**>(static_cast<void*>(chunk)) = l.lastChunk;
    ASAN_POISON_MEMORY_REGION(chunk + kChunkHeader, l.nextChunk - kChunkHeader);
    l.lastChunk = chunk;
    l.cursor = chunk + kChunkHeader;
    l.end = chunk + l.nextChunk;
    ++l.stats.chunks;
    if (l.nextChunk < ObjectStorage::kLargestChunk) l.nextChunk *= 2;
  }
  void* block = l.cursor;
  l.cursor += bytes;
  return block;
}

}  // namespace

void* ObjectStorage::Allocate(std::size_t size) {
  static_assert(alignof(std::max_align_t) <= kGranule);
  static_assert(kFirstChunk >= kLargest + kChunkHeader);
  Lists& l = TheLists();
  if (size > kLargest) {
    {
      std::lock_guard<std::mutex> guard(l.lock);
      ++l.stats.fromHeap;
    }
    return ::operator new(size);
  }
  const std::size_t c = ClassOf(size);
  std::lock_guard<std::mutex> guard(l.lock);
  if (FreeBlock* b = l.heads[c]) {
    ASAN_UNPOISON_MEMORY_REGION(b, sizeof(FreeBlock));
    l.heads[c] = b->next;
    ++l.stats.reused;
    --l.stats.free;
    return HandOut(b, size, c);
  }
  ++l.stats.fromHeap;
  // Every block of a class has the class's full size, whichever size first asked for it.
  return HandOut(Cut(l, BlockBytes(c)), size, c);
}

void ObjectStorage::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  Lists& l = TheLists();
  std::lock_guard<std::mutex> guard(l.lock);
  PushFree(l, block, ClassOf(size));
}

ObjectStorage::Stats ObjectStorage::Counts() {
  Lists& l = TheLists();
  std::lock_guard<std::mutex> guard(l.lock);
  return l.stats;
}

}  // namespace engine
