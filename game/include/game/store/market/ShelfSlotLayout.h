#pragma once
#include <cstdint>

#include <engine/Component.h>
#include <engine/DataAsset.h>
#include <engine/Math.h>

// A shelf's slots declared as a count and a grid instead of one child object per slot. It stands
// on a shelf's object or on an object under it (the board the slots rest on) and, when the shelf
// is created, makes `slotCount` slot objects under its own object, named "Slot 1" to "Slot N" in
// fill order: along a row first (local +x), then row after row. The shelf then finds them as it
// finds slots declared one by one.
//
// The grid is centred on `slotCenter` (local to this object): neighbours in a row stand
// `slotSpacing.x` apart along x; each row stands `slotSpacing.z` further along z and
// `slotSpacing.y` higher than the one before (a tiered shelf). A row holds
// ceil(slotCount / slotRows) slots; the last row takes what is left, from the row's start.
//
// Once the slots stand, the layout removes itself: the slot objects are the shelf's from then on,
// so a scene written back or a copy of the shelf holds the slots and not a second instruction to
// make them.
class ShelfSlotLayout : public engine::Component {
 public:
  static constexpr int32_t kMaxSlots = 64;

  int32_t slotCount = 0;                    // 1 to kMaxSlots
  int32_t slotRows = 1;                     // 1 to slotCount
  engine::Vec3 slotSpacing{1.f, 0.f, 1.f};  // world units: in a row (x); row to row (y, z)
  engine::Vec3 slotCenter{0.f, 0.f, 0.f};   // the grid's middle, local to this object
  engine::TemplateRef slotTemplate;         // each slot's look; none: a bare slot object

  // Makes the slot objects, once; the shelf calls it on creation, before it lists its slots.
  // A template copy without a ShelfSlot gets one.
  void Expand();

  [[nodiscard]] int32_t Columns() const;
  // Where slot `index` (0-based, fill order) stands, local to this object.
  [[nodiscard]] engine::Vec3 SlotPosition(int32_t index) const;

 private:
  bool expanded_ = false;
};
