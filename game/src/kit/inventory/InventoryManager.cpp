/*
 * Routes a carrier's items to one of two stores, the visible pile or the invisible store, by the
 * IsVisible flag of their data. CanTakePickable also demands a stopped mover, while adding and
 * taking do not check it. The animator's "Carrying" flag is raised when a visible item is added
 * and lowered in Update once the pile is empty.
 */
#include "game/kit/inventory/InventoryManager.h"

#include <engine/World.h>
#include <engine/animation/Animator.h>

#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/Sounds.h"

namespace Tillwork {

namespace {
void PlayPickup(engine::World& world) {
  if (Sounds* s = Sounds::Instance(world)) s->PlayPickup();
}
}  // namespace

bool InventoryManager::IsInteractable() const {
  // A carrier without a mover (a customer) is never asked; answering no keeps stations away.
  const ArcadeIdleMover* mover = _arcadeIdleMover.Get();
  return mover && mover->IsStopped();
}

// A missing pool or missing data counts as visible, the same default AddPickable uses, so an item
// is looked for in the store it was put in.
bool InventoryManager::IsVisibleKind(Pools::PickablePoolerSO* pool) {
  const Pickables::PickableData* data = pool ? pool->PeekData() : nullptr;
  return !data || data->IsVisible;
}

void InventoryManager::AddPickable(Pickables::Pickable* pickable) {
  if (!pickable) return;
  const Pickables::PickableData* data = pickable->PickableData();
  if (!data || data->IsVisible) {
    _inventoryVisible.AddPickable(pickable);
    // Also when the pile was full and refused the item.
    if (engine::Animator* a = _animator.Get()) a->SetBool("Carrying", true);
  } else {
    _inventoryInvisible.AddPickable(pickable);
  }
}

// The mover is asked first, so a moving carrier refuses an item even with room to spare.
bool InventoryManager::CanTakePickable(Pools::PickablePoolerSO* pool) {
  if (!IsInteractable()) return false;
  return IsVisibleKind(pool) ? _inventoryVisible.CanTakePickable(pool)
                             : _inventoryInvisible.CanTakePickable(pool);
}

bool InventoryManager::TakePickable(Pools::PickablePoolerSO* p, Pickables::Pickable*& pickable) {
  if (!IsVisibleKind(p)) return _inventoryInvisible.TakePickable(p, pickable);
  // Only an item that really leaves the pile sounds: stations ask every physics step, also
  // carriers that hold nothing of their kind.
  if (!_inventoryVisible.TakePickable(p, pickable)) return false;
  PlayPickup(GetWorld());
  return true;
}

bool InventoryManager::ContainsPickable(Pools::PickablePoolerSO* poolerSO) const {
  return IsVisibleKind(poolerSO) ? _inventoryVisible.ContainsPickable(poolerSO)
                                 : _inventoryInvisible.ContainsPickable(poolerSO);
}

bool InventoryManager::TakeRandomInvisiblePickable(Pickables::Pickable*& pickable) {
  return _inventoryInvisible.TakeRandomPickable(pickable);
}

bool InventoryManager::TakeRandomVisiblePickable(Pickables::Pickable*& pickable) {
  return _inventoryVisible.TakeRandomPickable(pickable);
}

// An empty store is left out of the draw, so the toss happens only when both hold something.
bool InventoryManager::TakeRandomPickable(Pickables::Pickable*& pickable) {
  pickable = nullptr;
  const bool visibleEmpty = _inventoryVisible.pickableIndex <= 0;
  const bool invisibleEmpty = _inventoryInvisible.IsEmpty();
  if (visibleEmpty) {
    if (invisibleEmpty) return false;
    return _inventoryInvisible.TakeRandomPickable(pickable);
  }
  if (invisibleEmpty) return _inventoryVisible.TakeRandomPickable(pickable);
  // The toss ignores how many items each store holds: one product against twenty money items has
  // the same chance. A draw of 0.7 picks the invisible store, one of exactly 0.5 the visible pile.
  if (GetWorld().GetRandom().Value() > 0.5f)
    return _inventoryInvisible.TakeRandomPickable(pickable);
  return _inventoryVisible.TakeRandomPickable(pickable);
}

// The owner must be set before items arrive: the invisible store captures it as an item starts
// moving, and its landing step does nothing without a live owner.
void InventoryManager::Awake() {
  _inventoryVisible.SetOwner(this);
  _inventoryInvisible.SetOwner(this);
}

// Checked each frame, so the ways of taking an item need not touch the animator themselves.
void InventoryManager::Update() {
  if (_inventoryVisible.pickableIndex <= 0)
    if (engine::Animator* a = _animator.Get()) a->SetBool("Carrying", false);
}

}  // namespace Tillwork
