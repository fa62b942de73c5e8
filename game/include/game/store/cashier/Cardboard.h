#pragma once
#include <vector>

#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/ObjectStorage.h>
#include <engine/Ref.h>

#include "game/store/market/ShelfSlot.h"

namespace Tillwork::Pickables {
class Pickable;
}

// The box a customer's items are packed into: one list of resting places per item kind; it
// grows to its full scale when created and closes through its animator's bool "CloseBox".
class Cardboard : public engine::Component {
 public:
  // Read afresh into every box: kept in the recycled object storage, which the last box removed
  // gave its room back to.
  using SlotList =
      std::vector<engine::Ref<ShelfSlot>, engine::StorageAllocator<engine::Ref<ShelfSlot>>>;

  SlotList slotsInBox;           // the list in use for the current packing
  engine::Vec3 scalToCome{1.f};  // full scale, reached by the opening tween
  SlotList CocaoSeeds;
  SlotList MMChocolate;
  SlotList FERREROROCHER;
  SlotList HERSHEYKISSES;
  SlotList CHOCALATECOOKIE;
  SlotList CHOCALATEPACKAGE;

  static constexpr float kOpenSeconds = 0.5f;  // the scale tween at creation
  static constexpr float kItemJumpSeconds = 1.f;

  // The resting places for the item's kind; null for a kind the box has no place for.
  [[nodiscard]] const SlotList* SlotToUse(const Tillwork::Pickables::Pickable& pickable) const;
  // The first free slot of slotsInBox that holds no item, or null.
  [[nodiscard]] ShelfSlot* ReturnEmptySlot() const;
  // Jumps the item into the next free slot; without one it stays where it is.
  void MoveToSlot(Tillwork::Pickables::Pickable& pickable);
  // Records the current scale as the full scale (an editor action).
  void SetScaleForAnimation();

  void Awake() override;
};
