#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>

namespace Tillwork::Pickables {
class Pickable;
}

// One place on a market shelf; its object's position is where an item rests.
class ShelfSlot : public engine::Component {
 public:
  bool isAvailable = true;                              // the slot is free
  engine::Ref<Tillwork::Pickables::Pickable> Pickable;  // the item resting here, or none

  // Free again: no item.
  void ClearSlot();
};
