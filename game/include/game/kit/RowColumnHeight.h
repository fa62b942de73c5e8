#pragma once

namespace Tillwork {

// The rows × columns × layers grid of a pile, laid out from a pivot: columns along the pivot's
// +x, rows along +z, layers along +y. A value type: copied, never shared.
struct RowColumnHeight {
  int RowCount = 1;             // 1 to 30
  int ColumnCount = 1;          // 1 to 30
  int HeightCount = 1;          // 1 to 30; bounds the capacity, not the placement
  float HeightOffset = 0.f;     // world units between two layers
  float RowColumnOffset = 0.f;  // world units between neighbouring rows, and columns

  [[nodiscard]] int GetCapacity() const { return RowCount * ColumnCount * HeightCount; }
};

}  // namespace Tillwork
