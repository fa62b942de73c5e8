#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>

#include "game/kit/inventory/InventoryInvisible.h"
#include "game/kit/inventory/InventoryVisible.h"
#include "game/kit/pickables/PickableTypes.h"

namespace engine {
class Animator;
}

namespace Tillwork {

class ArcadeIdleMover;

// A carrier's two stores, and what every station asks of a carrier: whether it stands still,
// whether it can take an item of a kind, and the adds and takes themselves.
class InventoryManager : public engine::Component {
 public:
  engine::Ref<ArcadeIdleMover> _arcadeIdleMover;
  InventoryInvisible _inventoryInvisible;
  InventoryVisible _inventoryVisible;
  engine::Ref<engine::Animator> _animator;
  Pickables::PickableTypes lastEnteredPickableType = Pickables::PickableTypes::COCAOSEED;

  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] bool IsInventoryEmpty() const { return _inventoryVisible.IsInventoryEmpty(); }
  [[nodiscard]] engine::Object* ReturnStackPoint() const {
    return _inventoryVisible.ReturnStackPoint();
  }
  void ChangeHeightOffset(float val) { _inventoryVisible.ChangeRowColumnHeight(val); }
  void IncrementHeightCount() { ++_inventoryVisible._rowColumnHeight.HeightCount; }

  void AddPickable(Pickables::Pickable* pickable);
  [[nodiscard]] bool CanTakePickable(Pools::PickablePoolerSO* pool);
  // The top item of `p`'s kind; a visible item taken plays the pick-up sound (nothing taken, no
  // sound).
  [[nodiscard]] bool TakePickable(Pools::PickablePoolerSO* p, Pickables::Pickable*& pickable);
  [[nodiscard]] bool ContainsPickable(Pools::PickablePoolerSO* poolerSO) const;
  [[nodiscard]] bool TakeRandomInvisiblePickable(Pickables::Pickable*& pickable);
  [[nodiscard]] bool TakeRandomVisiblePickable(Pickables::Pickable*& pickable);
  [[nodiscard]] bool TakeRandomPickable(Pickables::Pickable*& pickable);
  // Items of `pool` go on the visible pile (a kind without data counts as visible); money and the
  // other invisible kinds are only counted.
  [[nodiscard]] static bool IsVisibleKind(Pools::PickablePoolerSO* pool);

  void Awake() override;
  void Update() override;
};

}  // namespace Tillwork
