#include "engine/Handle.h"

#include "engine/Assert.h"

namespace engine {

HandleTable& HandleTable::Get() {
  static HandleTable table;
  return table;
}

HandleTable::HandleTable() {
  slots_.reserve(1024);
  slots_.push_back({});  // slot 0 is the null handle
}

HandleId HandleTable::Acquire(void* target) {
  uint32_t index;
  if (freeHead_ != 0) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[index];
  s.target = target;
  s.nextFree = 0;
  ++live_;
  return {index, s.generation};
}

void HandleTable::Release(HandleId id) {
  ENGINE_ASSERT(Resolve(id) != nullptr, "releasing a stale handle");
  Slot& s = slots_[id.index];
  s.target = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  s.nextFree = freeHead_;
  freeHead_ = id.index;
  --live_;
}

}  // namespace engine
