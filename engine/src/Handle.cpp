#include "engine/Handle.h"

#include "engine/Assert.h"

namespace engine {

HandleTable::HandleTable() {
  slots_.reserve(1024);
  nextFree_.reserve(1024);
  slots_.push_back({});  // slot 0 is the null handle
  nextFree_.push_back(0);
}

HandleId HandleTable::Acquire(void* target, HandleKind kind, WorldId world) {
  uint32_t index;
  if (freeHead_ != 0) {
    index = freeHead_;
    freeHead_ = nextFree_[index];
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
    nextFree_.push_back(0);
  }
  Slot& s = slots_[index];
  const uint32_t generation = s.generation;
  s.target = target;
  s.world = world;
  s.kind = kind;
  nextFree_[index] = 0;
  ++live_;
  return {index, generation};
}

void HandleTable::Release(HandleId id) {
  // Any world may release its own handles, whichever is in use (a world ending inside another's
  // frame), so this looks at the slot, not through Resolve.
  ENGINE_ASSERT(id.index != 0 && id.index < slots_.size() &&
                    slots_[id.index].generation == id.generation && slots_[id.index].target,
                "releasing a stale handle");
  Slot& s = slots_[id.index];
  uint32_t generation = id.generation + 1;
  if (generation == 0) generation = 1;
  s.target = nullptr;
  s.generation = generation;
  s.world = 0;
  s.kind = HandleKind{};  // no kind: nothing resolves a free slot
  nextFree_[id.index] = freeHead_;
  freeHead_ = id.index;
  --live_;
}

}  // namespace engine
