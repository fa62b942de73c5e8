#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// An opaque identity with a generation: a slot index that is reused, and a generation that
// changes each time the slot is freed, so an old handle never resolves to a new occupant.
struct HandleId {
  uint32_t index = 0;  // 0 is the null handle
  uint32_t generation = 0;
  [[nodiscard]] bool IsNull() const { return index == 0; }
  friend bool operator==(HandleId, HandleId) = default;
};

// The table every scene object and component registers in. Main thread only.
class HandleTable {
 public:
  static HandleTable& Get();

  [[nodiscard]] HandleId Acquire(void* target);
  void Release(HandleId id);
  [[nodiscard]] void* Resolve(HandleId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.target : nullptr;
  }
  [[nodiscard]] std::size_t LiveCount() const { return live_; }

 private:
  HandleTable();
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
  };
  std::vector<Slot> slots_;
  uint32_t freeHead_ = 0;
  std::size_t live_ = 0;
};

}  // namespace engine
