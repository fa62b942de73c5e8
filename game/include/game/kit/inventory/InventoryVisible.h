#pragma once
#include <engine/Ref.h>

#include "game/kit/RowColumnHeight.h"
#include "game/kit/inventory/InventoryBase.h"

namespace Tillwork {

class MaxTextController;

// The pile on the carrier's back, laid out in its grid; the grid's capacity is the store's.
class InventoryVisible : public InventoryBase {
 public:
  RowColumnHeight _rowColumnHeight;
  engine::Ref<MaxTextController> _maxTextController;
  bool isMainPlayer = false;  // the player's pile plays the pick-up sound

  [[nodiscard]] bool IsInventoryEmpty() const { return pickableIndex == 0; }
  [[nodiscard]] engine::Object* ReturnStackPoint() const { return stackingPoint.Get(); }
  void ChangeRowColumnHeight(float value) { _rowColumnHeight.HeightOffset = value; }

 protected:
  void MovePickable(Pickables::Pickable* p) override;
  [[nodiscard]] bool IsCapacityFull(Pools::PickablePoolerSO* pool) override;
};

}  // namespace Tillwork
