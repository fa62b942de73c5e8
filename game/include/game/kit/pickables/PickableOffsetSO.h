#pragma once
#include <engine/DataAsset.h>

// A height offset an item may name; carried with the item, read by nothing yet.
class PickableOffsetSO : public engine::DataAsset {
 public:
  float heightOffset = 0.f;  // world units
};
