/*
 * Frees a shelf slot by marking it available and dropping its item reference.
 */
#include "game/store/market/ShelfSlot.h"

#include "game/kit/pickables/Pickable.h"

void ShelfSlot::ClearSlot() {
  isAvailable = true;
  Pickable = nullptr;
}
