#pragma once
#include <engine/DataAsset.h>

namespace Tillwork::Pickables {

// What all items of one kind share.
class PickableData : public engine::DataAsset {
 public:
  bool IsVisible = true;  // rides on the carrier's visible pile; false: the invisible store (money)
  int SellValue = 0;      // credited when sold or paid at the cashier
};

}  // namespace Tillwork::Pickables
