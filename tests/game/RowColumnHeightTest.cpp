// The pile grid: capacity and the cell of an index (x first, then z, then up).
#include "game/kit/RowColumnHeight.h"

#include <gtest/gtest.h>

#include "game/kit/ArcadeIdleHelper.h"

namespace {

using engine::Vec3;
using Tillwork::ArcadeIdleHelper;
using Tillwork::RowColumnHeight;

RowColumnHeight Grid(int rows, int columns, int layers, float heightOffset, float rowColumnOffset) {
  RowColumnHeight g;
  g.RowCount = rows;
  g.ColumnCount = columns;
  g.HeightCount = layers;
  g.HeightOffset = heightOffset;
  g.RowColumnOffset = rowColumnOffset;
  return g;
}

TEST(RowColumnHeight, CapacityIsRowsTimesColumnsTimesLayers) {
  EXPECT_EQ(Grid(1, 1, 1, 0, 0).GetCapacity(), 1);
  EXPECT_EQ(Grid(2, 3, 4, 0, 0).GetCapacity(), 24);
  EXPECT_EQ(Grid(3, 2, 10, 0, 0).GetCapacity(), 60);
}

TEST(RowColumnHeight, IndexZeroIsThePivotForEveryGrid) {
  for (const RowColumnHeight& g :
       {Grid(1, 1, 1, 0.3f, 0.4f), Grid(2, 3, 4, 0.5f, 0.4f), Grid(30, 30, 30, 9, 7)})
    EXPECT_EQ(ArcadeIdleHelper::GetPoint(0, g), Vec3(0.f));
}

TEST(RowColumnHeight, CellsFillAlongXThenZThenUpwards) {
  struct Case {
    RowColumnHeight grid;
    int index;
    Vec3 cell;
  };
  const RowColumnHeight tower = Grid(1, 1, 6, 0.3f, 0.25f);
  const RowColumnHeight g23 = Grid(2, 3, 2, 0.5f, 0.4f);
  const Case cases[] = {
      // A single column: every index straight above the previous one.
      {tower, 1, {0, 0.3f, 0}},
      {tower, 2, {0, 0.3f * 2.f, 0}},
      {tower, 5, {0, 0.3f * 5.f, 0}},
      // Two rows of three.
      {g23, 1, {0.4f, 0, 0}},
      {g23, 2, {0.4f * 2.f, 0, 0}},
      {g23, 3, {0, 0, 0.4f}},
      {g23, 4, {0.4f, 0, 0.4f}},
      {g23, 5, {0.4f * 2.f, 0, 0.4f}},
      {g23, 6, {0, 0.5f, 0}},
      {g23, 7, {0.4f, 0.5f, 0}},
      // The capacity and beyond: higher layers, nothing clamps.
      {g23, 12, {0, 0.5f * 2.f, 0}},
      {tower, 6, {0, 0.3f * 6.f, 0}},
      {Grid(3, 2, 10, 0.1f, 0.35f), 60, {0, 0.1f * 10.f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.grid.RowCount << "x" << c.grid.ColumnCount << " index " << c.index);
    // Single precision, each product of an offset and a count: compared exactly.
    EXPECT_EQ(ArcadeIdleHelper::GetPoint(c.index, c.grid), c.cell);
  }
}

}  // namespace
