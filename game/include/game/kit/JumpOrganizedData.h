#pragma once
#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/kit/RowColumnHeight.h"

namespace Tillwork {

// The arguments of one organised jump of an item into a grid cell.
struct JumpOrganizedData {
  engine::Ref<engine::Object> Item;        // the item to move
  engine::Ref<engine::Object> PivotPoint;  // the grid's origin and orientation
  Tillwork::RowColumnHeight RowColumnHeight;
  int Index = 0;         // the item's cell (see ArcadeIdleHelper::GetPoint)
  float Duration = 0.f;  // seconds, of the jump and of the turn
};

}  // namespace Tillwork
