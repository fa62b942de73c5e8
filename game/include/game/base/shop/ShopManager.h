#pragma once
#include <optional>
#include <string>
#include <vector>

#include <engine/Component.h>
#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/base/shop/ItemDatabase.h"

namespace engine {
class World;
}

// The shop's item database. The shipped database (assets/<kRelativePath>, read-only content)
// lists the items; the player's copy (the same path under the data folder) keeps what the
// player changed: bought flags, prices, entries added or removed. Loading merges the two (see
// MergeItemDatabases); saving writes the player's copy atomically, with the shipped entries it
// was merged with. A player's copy that cannot be parsed is kept aside as FILE.broken and the
// shipped database used. Without a data folder nothing is written.
class ShopManager : public engine::Component {
 public:
  static constexpr const char* kRelativePath =
      "Base/Scripts/Systems/ShopSystem/StreamingFiles/XML/item_data.xml";

  std::optional<ItemDatabase> itemDB;  // absent when loading failed

  // The live manager of `world`; made on a new scene object when there is none.
  // The world owns it.
  [[nodiscard]] static ShopManager* Instance(engine::World& world);

  void Awake() override;
  void OnApplicationQuit() override;

  void LoadItems();
  void SaveItems();
  void AddItem(ItemEntry entry);
  void BuyItem(const std::string& itemName);
  void RemoveItem(const std::string& itemName);
  [[nodiscard]] std::vector<ItemEntry> FindItemsByName(const std::string& itemName) const;
  // The index of the first entry with the name (and its log line), or nullopt.
  [[nodiscard]] std::optional<int> ReturnItemIndex(const std::string& itemName) const;
  void AddCostToItem(const std::string& itemName, int amountToAdd);
  // A clone with that identifier from the keyed pool, or nullptr (logged). The pool owns it.
  engine::Object* CreateItemFromPool(const std::string& itemName);

  // A purchase with coins: the entry must exist, not be bought yet, and the "Coin" preference
  // hold at least its price; then "Coin" is lowered by the price and the entry bought (saved).
  [[nodiscard]] bool Purchase(const std::string& itemName);

  [[nodiscard]] std::string PlayerPath() const;
  [[nodiscard]] std::string ShippedPath() const;

 private:
  std::vector<ItemEntry> shipped_;  // the shipped entries the database was last merged with
};
