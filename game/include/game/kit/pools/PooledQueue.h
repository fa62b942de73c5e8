#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <engine/Object.h>
#include <engine/ObjectStorage.h>
#include <engine/Ref.h>

namespace Tillwork::Pools {

// The idle objects of a pool, first in first out. Entries are Refs: an object that a scene
// unload (or its parent's removal) took away reads as gone and is dropped, never touched. A
// vector with a moving head, compacted in place, so a warm queue never allocates.
//
// Both lists take their room from the storage objects recycle: a queue passing its last peak (a
// busier floor) takes a block freed by others rather than asking the heap.
//
// Membership is a slot set beside the queue: by handle slot, the generation of the entry queued
// under it (0: none), so Contains costs the same however many objects wait, and an old entry
// never answers for a new object that took over its slot.
template <class T>
class PooledQueue {
 public:
  void Enqueue(T* t) {
    items_.emplace_back(t);
    Mark(items_.back().Id());
  }

  // The object that waited longest and still exists, or nullptr.
  [[nodiscard]] T* Dequeue() {
    while (head_ < items_.size()) {
      Unmark(items_[head_].Id());
      T* t = Live(items_[head_++]);
      if (head_ == items_.size())
        Clear();
      else if (head_ >= kCompactAt && head_ * 2 >= items_.size())
        Compact();
      if (t) return t;
    }
    Clear();
    return nullptr;
  }

  // Forgets every entry whose object no longer exists (or is being destroyed this frame).
  void DropGone() {
    Compact();
    std::erase_if(items_, [this](const engine::Ref<T>& r) {
      if (Live(r)) return false;
      Unmark(r.Id());
      return true;
    });
  }

  // Entries held, gone ones included until DropGone.
  [[nodiscard]] size_t Count() const { return items_.size() - head_; }
  // Whether t (a live object, or null) waits in this queue.
  [[nodiscard]] bool Contains(const T* t) const {
    if (!t) return false;
    const engine::HandleId id = engine::HandleOf(t);
    return id.index < queued_.size() && queued_[id.index] == id.generation && id.generation != 0;
  }

 private:
  static constexpr size_t kCompactAt = 16;

  static T* Live(const engine::Ref<T>& r) {
    T* t = r.Get();
    return t && !t->GetObject().IsDestroyed() ? t : nullptr;
  }
  void Mark(engine::HandleId id) {
    if (id.IsNull()) return;
    if (id.index >= queued_.size()) queued_.resize(id.index + 1, 0);
    queued_[id.index] = id.generation;
  }
  // Only the entry's own generation: the slot may name a newer object queued since.
  void Unmark(engine::HandleId id) {
    if (id.index < queued_.size() && queued_[id.index] == id.generation) queued_[id.index] = 0;
  }
  void Clear() {
    for (size_t i = head_; i < items_.size(); ++i) Unmark(items_[i].Id());
    items_.clear();
    head_ = 0;
  }
  void Compact() {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }

  std::vector<engine::Ref<T>, engine::StorageAllocator<engine::Ref<T>>> items_;
  size_t head_ = 0;  // the oldest entry
  std::vector<uint32_t, engine::StorageAllocator<uint32_t>>
      queued_;  // by handle slot: the generation queued there, 0 for none
};

}  // namespace Tillwork::Pools
