/*
 * Turns a slot count into a centred grid of child objects that each carry a ShelfSlot. Expand
 * works once: it places every child through SlotPosition, then destroys the layout component.
 * PickableMarketShelfBase::Awake runs it before collecting slots, so the new ones count towards
 * the shelf's capacity.
 */
#include "game/store/market/ShelfSlotLayout.h"

#include <string>

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>

#include "game/store/market/ShelfSlot.h"

int32_t ShelfSlotLayout::Columns() const {
  if (slotCount < 1 || slotRows < 1) return 0;
  return (slotCount + slotRows - 1) / slotRows;
}

engine::Vec3 ShelfSlotLayout::SlotPosition(int32_t index) const {
  const int32_t columns = Columns();
  if (columns < 1) return slotCenter;
  // Counted again because rounding the columns up can leave a row unused: 4 slots in 3 rows give 2
  // columns, which fill 2 rows, and centring on 3 would shift the grid.
  const int32_t rows = (slotCount + columns - 1) / columns;  // the rows the slots fill
  const float column = static_cast<float>(index % columns) - static_cast<float>(columns - 1) * 0.5f;
  const float row = static_cast<float>(index / columns) - static_cast<float>(rows - 1) * 0.5f;
  return slotCenter +
         engine::Vec3{column * slotSpacing.x, row * slotSpacing.y, row * slotSpacing.z};
}

void ShelfSlotLayout::Expand() {
  if (expanded_) return;
  expanded_ = true;
  engine::World& world = GetWorld();
  engine::Object& board = GetObject();
  for (int32_t i = 0; i < slotCount && i < kMaxSlots; ++i) {
    const std::string name = "Slot " + std::to_string(i + 1);
    // A copy that cannot be built is logged by the world; the slot is made bare then.
    engine::Object* slot = slotTemplate ? world.Instantiate(slotTemplate, &board) : nullptr;
    if (!slot) slot = world.CreateObject(name, &board);
    slot->SetName(name);
    slot->GetTransform().SetLocalPosition(SlotPosition(i));
    // A template may bring its own ShelfSlot; a second one would make one place count twice.
    if (!slot->GetComponent<ShelfSlot>()) slot->AddComponent<ShelfSlot>();
  }
  world.Destroy(this);
}
