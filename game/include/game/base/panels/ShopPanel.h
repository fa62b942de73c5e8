#pragma once
#include <vector>

#include <engine/Label.h>
#include <engine/Ref.h>

#include "game/base/panels/UIPanelBase.h"

class ShopItem;

namespace engine {
class World;
}

// The shop: a row per item (a ShopItem with its button and label) and the coin count. A row's
// button buys its item with coins and wears it, or wears an item bought before (pressed on the
// worn item: takes it off).
class ShopPanel : public UIPanelBase {
 public:
  engine::Ref<engine::Label> _coinText;                // "Coins 12"
  std::vector<engine::Ref<ShopItem>> _items;           // the rows, top to bottom
  std::vector<engine::Ref<engine::Label>> _itemTexts;  // each row's label, in the same order

  void Start() override;
  void Open();
  void Close();
  void Refresh();

  // Refreshes the live panel, if the interface has one.
  static void RefreshIn(engine::World& world);
};
