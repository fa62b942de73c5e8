/*
 * Lists the shop's items with their state, and the coin count. Refresh rebuilds the labels from
 * the preferences and the shop manager; it runs at Start, before each Open, and through RefreshIn
 * for panels found in a world, so other code can bring them up to date.
 */
#include "game/base/panels/ShopPanel.h"

#include <engine/Prefs.h>
#include <engine/World.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/base/shop/ShopItem.h"
#include "game/base/shop/ShopManager.h"

void ShopPanel::Start() { Refresh(); }

void ShopPanel::Open() {
  Refresh();
  ShowPanel();
}

void ShopPanel::Close() { HidePanel(); }

void ShopPanel::Refresh() {
  engine::Prefs& prefs = GetWorld().GetPrefs();
  if (engine::Label* l = _coinText.Get())
    l->SetText("Coins " + std::to_string(prefs.GetInt(PlayerPrefKeys::Coin, 0)));
  const std::string worn = prefs.GetString(PlayerPrefKeys::WornItem);
  ShopManager* shop = ShopManager::Instance(GetWorld());
  // Items and labels are paired by index, so the shorter list decides how many rows are written.
  for (size_t i = 0; i < _items.size() && i < _itemTexts.size(); ++i) {
    ShopItem* item = _items[i].Get();
    engine::Label* label = _itemTexts[i].Get();
    if (!item || !label) continue;
    const std::vector<ItemEntry> entries =
        shop ? shop->FindItemsByName(item->itemName) : std::vector<ItemEntry>{};
    std::string state;
    // The order of these tests matters: an item without an entry, or with no shop manager present,
    // reads "sold out" even if it is worn, and a worn item never reads "wear".
    if (entries.empty())
      state = "sold out";
    else if (item->itemName == worn)
      state = "worn";
    else if (entries.front().hasBought)
      state = "wear";
    else
      state = std::to_string(entries.front().price) + " coins";
    label->SetText(item->itemName + "   " + state);
  }
}

void ShopPanel::RefreshIn(engine::World& world) {
  thread_local std::vector<ShopPanel*> found;
  found.clear();
  world.FindObjectsOfType<ShopPanel>(found, false);
  for (ShopPanel* panel : found) panel->Refresh();
}
