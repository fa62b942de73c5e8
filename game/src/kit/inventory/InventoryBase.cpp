/*
 * Keeps a carrier's items in one stack per pool, with pickableIndex as the count across them all.
 * Adding checks the capacity, raises the count and lets the derived store move the item; taking
 * pops the newest item of a stack and frees it from the carrier. Entries and count must change
 * together, because the capacity checks read the count alone.
 */
#include "game/kit/inventory/InventoryBase.h"

#include <algorithm>

#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/kit/pickables/Pickable.h"

namespace Tillwork {

// Adds an empty stack the first time a pool is asked for.
InventoryBase::Stack& InventoryBase::StackOf(Pools::PickablePoolerSO* pool) {
  for (auto& [p, stack] : pickables_)
    if (p == pool) return stack;
  pickables_.emplace_back(pool, Stack{});
  return pickables_.back().second;
}

bool InventoryBase::CanTakePickable(Pools::PickablePoolerSO* pool) {
  (void)StackOf(pool);
  return !IsCapacityFull(pool);
}

void InventoryBase::AddPickable(Pickables::Pickable* p) {
  if (!p) return;
  Stack& stack = StackOf(p->Pool());
  if (IsCapacityFull(p->Pool())) return;
  ++pickableIndex;
  MovePickable(p);  // sees the new count
  stack.emplace_back(p);
}

// Destroyed items are dropped on the way: with three entries and the top one destroyed, the count
// goes from 3 to 2, then to 1 as the second is returned.
Pickables::Pickable* InventoryBase::PopFrom(Stack& stack) {
  // An item destroyed from elsewhere (a scene unload) no longer counts.
  while (!stack.empty()) {
    Pickables::Pickable* p = stack.back().Get();
    stack.pop_back();
    if (!p) {
      --pickableIndex;
      continue;
    }
    // The arrival motion stops here: left running it would drag the loose item on in world
    // space, and the money store's would hide it when done.
    p->GetWorld().Tweens().Kill(p->GetObject(), false);
    p->GetObject().SetParent(nullptr, true);
    p->GetObject().SetActive(true);
    --pickableIndex;
    return p;
  }
  return nullptr;
}

bool InventoryBase::TakePickable(Pools::PickablePoolerSO* pool, Pickables::Pickable*& pickable) {
  pickable = nullptr;
  for (auto& [p, stack] : pickables_)
    if (p == pool) {
      pickable = PopFrom(stack);
      break;
    }
  return pickable != nullptr;
}

// Goes through the stacks in their stored order and takes from the first that yields a live item.
bool InventoryBase::TakeRandomPickable(Pickables::Pickable*& pickable) {
  pickable = nullptr;
  for (auto& entry : pickables_) {
    if (entry.second.empty()) continue;
    pickable = PopFrom(entry.second);
    if (pickable) return true;
  }
  return false;
}

bool InventoryBase::ContainsPickable(Pools::PickablePoolerSO* pool) const {
  for (const auto& [p, stack] : pickables_)
    if (p == pool) return !stack.empty();
  return false;
}

// Drops the entry wherever it sits in its stack, leaving the item's parent and tweens alone. False
// means it was already taken out.
bool InventoryBase::Forget(Pickables::Pickable* item) {
  for (auto& entry : pickables_) {
    auto& stack = entry.second;
    auto it =
        std::find_if(stack.begin(), stack.end(), [&](const auto& r) { return r.Get() == item; });
    if (it == stack.end()) continue;
    stack.erase(it);
    --pickableIndex;
    return true;
  }
  return false;
}

}  // namespace Tillwork
