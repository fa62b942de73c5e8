#pragma once
#include <utility>
#include <vector>

#include <engine/Object.h>
#include <engine/ObjectStorage.h>
#include <engine/Ref.h>

namespace Tillwork::Pickables {
class Pickable;
}
namespace Tillwork::Pools {
class PickablePoolerSO;
}

namespace Tillwork {

// One of a carrier's two stores: a last-in-first-out stack of items per item kind (its pool),
// kinds in the order the store first saw them. The stacks live in the engine's recycled object
// storage: every customer brings a fresh store, and the one before left its room behind.
class InventoryBase {
 public:
  using Stack = std::vector<engine::Ref<Pickables::Pickable>,
                            engine::StorageAllocator<engine::Ref<Pickables::Pickable>>>;
  using KindStack = std::pair<Pools::PickablePoolerSO*, Stack>;
  using Stacks = std::vector<KindStack, engine::StorageAllocator<KindStack>>;

  virtual ~InventoryBase() = default;

  engine::Ref<engine::Object> stackingPoint;  // carried items are parented under it
  int pickableIndex = 0;                      // items held, over all stacks

  [[nodiscard]] bool IsEmpty() const { return pickableIndex <= 0; }
  // Learns the kind if new, then answers whether one more fits.
  [[nodiscard]] bool CanTakePickable(Pools::PickablePoolerSO* pool);
  // Refused silently when full; the item then keeps its place and state.
  void AddPickable(Pickables::Pickable* p);
  // The top item of that kind: active, without a parent, where it stood.
  [[nodiscard]] bool TakePickable(Pools::PickablePoolerSO* pool, Pickables::Pickable*& pickable);
  // The top item of the first non-empty stack in kind order (not random, despite the name).
  [[nodiscard]] bool TakeRandomPickable(Pickables::Pickable*& pickable);
  [[nodiscard]] bool ContainsPickable(Pools::PickablePoolerSO* pool) const;

  // The component the store lives in; motions that finish later check it still exists.
  void SetOwner(engine::Component* owner) { owner_ = owner; }
  [[nodiscard]] engine::Ref<engine::Component> Owner() const { return owner_; }

 protected:
  virtual void MovePickable(Pickables::Pickable* p) = 0;
  [[nodiscard]] virtual bool IsCapacityFull(Pools::PickablePoolerSO* pool) = 0;

  // The kit calls this "Pickables"; the name would hide the Pickables namespace here.
  [[nodiscard]] Stacks& PickableStacks() { return pickables_; }
  [[nodiscard]] Stack& StackOf(Pools::PickablePoolerSO* pool);
  // Takes an item that already arrived out of its stack (the money store hands those back).
  bool Forget(Pickables::Pickable* p);

 private:
  [[nodiscard]] Pickables::Pickable* PopFrom(Stack& stack);
  Stacks pickables_;
  engine::Ref<engine::Component> owner_;
};

}  // namespace Tillwork
