#pragma once
#include <string>

#include <engine/Component.h>

// An item shown in a shop list: looks up its price when enabled, records a purchase when bought.
class ShopItem : public engine::Component {
 public:
  std::string itemName;  // set by the designer
  int price = 0;         // filled from the database
  std::string itemUI;    // the item's image (a texture name); not used by the logic

  void OnEnable() override;
  void OnItemBought();
  // The shop row's button: buys the item with coins (ShopManager::Purchase) and wears it; an
  // item bought before is put on, or taken off when worn. Then the shop panel and the figure
  // show the change.
  void BuyOrWear();
};
