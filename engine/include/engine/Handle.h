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

// What a handle names: resolving asks for one kind and answers nothing for any other.
enum class HandleKind : uint8_t { Object = 1, Component = 2, Other = 3 };

// A small number naming a live world (0: none). Numbers of ended worlds are given out again;
// by then every handle of the old world has been released, so none resolves under the new one.
using WorldId = uint16_t;

// The table every scene object and component registers in. Main thread only.
//
// Every slot remembers the world its target belongs to. While a world is in use (its frame, its
// loads, its teardown) a handle of any other world answers nothing; outside every world's work
// a handle answers for its own world.
class HandleTable {
 public:
  // Inline, so resolving a Ref costs no call.
  static HandleTable& Get() {
    static HandleTable table;
    return table;
  }

  [[nodiscard]] HandleId Acquire(void* target, HandleKind kind = HandleKind::Other,
                                 WorldId world = 0);
  void Release(HandleId id);
  // The target if the handle is live, names that kind and belongs to the world in use.
  [[nodiscard]] void* Resolve(HandleId id, HandleKind kind = HandleKind::Other) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    if (s.generation != id.generation || s.kind != kind) return nullptr;
    return inUse_ == 0 || s.world == inUse_ ? s.target : nullptr;
  }
  [[nodiscard]] std::size_t LiveCount() const { return live_; }

  // The world whose work is running now (0: none).
  [[nodiscard]] WorldId InUse() const { return inUse_; }
  // Marks a world in use for a scope, restoring the one before (worlds may nest: a world made
  // or ended inside another's frame).
  class Scope {
   public:
    explicit Scope(WorldId world) : previous_(Get().inUse_) { Get().inUse_ = world; }
    ~Scope() { Get().inUse_ = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    WorldId previous_;
  };

 private:
  HandleTable();
  struct Slot {
    void* target = nullptr;  // not owned: the object or component clears its slot as it goes
    uint32_t generation = 1;
    WorldId world = 0;
    HandleKind kind{};  // none (0) while free
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> nextFree_;  // by slot: the next free slot, while this one is free
  uint32_t freeHead_ = 0;
  std::size_t live_ = 0;
  WorldId inUse_ = 0;
};

}  // namespace engine
