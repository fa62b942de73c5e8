#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include <engine/Object.h>
#include <engine/Ref.h>

namespace Tillwork::Pools {

// The idle objects of a pool, first in first out. Entries are Refs: an object that a scene
// unload (or its parent's removal) took away reads as gone and is dropped, never touched. A
// vector with a moving head, compacted in place, so a warm queue never allocates.
template <class T>
class PooledQueue {
 public:
  void Enqueue(T* t) { items_.emplace_back(t); }

  // The object that waited longest and still exists, or nullptr.
  [[nodiscard]] T* Dequeue() {
    while (head_ < items_.size()) {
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
    std::erase_if(items_, [](const engine::Ref<T>& r) { return Live(r) == nullptr; });
  }

  // Entries held, gone ones included until DropGone.
  [[nodiscard]] size_t Count() const { return items_.size() - head_; }
  [[nodiscard]] bool Contains(const T* t) const {
    return std::any_of(items_.begin() + static_cast<std::ptrdiff_t>(head_), items_.end(),
                       [t](const engine::Ref<T>& r) { return r.Get() == t; });
  }

 private:
  static constexpr size_t kCompactAt = 16;

  static T* Live(const engine::Ref<T>& r) {
    T* t = r.Get();
    return t && !t->GetObject().IsDestroyed() ? t : nullptr;
  }
  void Clear() {
    items_.clear();
    head_ = 0;
  }
  void Compact() {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }

  std::vector<engine::Ref<T>> items_;
  size_t head_ = 0;  // the oldest entry
};

}  // namespace Tillwork::Pools
