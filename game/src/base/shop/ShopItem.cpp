/*
 * Connects one item in a shop list to the database, the coins and the figure. The name is the key
 * throughout, and when several entries share it the first one decides the price and the bought
 * state.
 */
#include "game/base/shop/ShopItem.h"

#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/World.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/base/panels/ShopPanel.h"
#include "game/base/shop/PlayerOutfit.h"

#include "game/base/shop/ShopManager.h"

void ShopItem::OnEnable() {
  ShopManager* shop = ShopManager::Instance(GetWorld());
  std::optional<int> index = shop && shop->itemDB ? shop->ReturnItemIndex(itemName) : std::nullopt;
  // price keeps its earlier value when the entry is not found.
  if (!index) {
    engine::Log::Info("Bu isme ait bir Item database de bulunamadı");
    return;
  }
  price = shop->itemDB->list[static_cast<size_t>(*index)].price;
}

// Takes no coins; BuyOrWear is the path that pays.
void ShopItem::OnItemBought() {
  if (ShopManager* shop = ShopManager::Instance(GetWorld())) shop->BuyItem(itemName);
}

void ShopItem::BuyOrWear() {
  ShopManager* shop = ShopManager::Instance(GetWorld());
  if (!shop) return;
  const std::vector<ItemEntry> entries = shop->FindItemsByName(itemName);
  if (entries.empty()) return;
  engine::Prefs& prefs = GetWorld().GetPrefs();
  if (entries.front().hasBought) {
    const bool worn = prefs.GetString(PlayerPrefKeys::WornItem) == itemName;
    prefs.SetString(PlayerPrefKeys::WornItem, worn ? std::string() : itemName);
  } else if (shop->Purchase(itemName)) {
    prefs.SetString(PlayerPrefKeys::WornItem, itemName);
  }
  // Runs after a refused purchase too; the preference is then unchanged, so the outfit stays as it
  // was.
  PlayerOutfit::WearPreferenceIn(GetWorld());
  ShopPanel::RefreshIn(GetWorld());
}
