#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <engine/Result.h>
#include "game/base/shop/ItemEntry.h"

// The shop's items, in list order; written to XML under "ShopItems".
struct ItemDatabase {
  std::vector<ItemEntry> list;

  bool operator==(const ItemDatabase&) const = default;
};

// The database file: `<?xml version="1.0" encoding="utf-8"?>`, the root `ItemDatabase` with the
// two XML Schema namespace declarations, "ShopItems" holding one `ItemEntry` per entry
// (`itemName`, `price`, `hasBought` in that order).
//
// The player's copy carries one more list after "ShopItems": "ShippedItems", the shipped
// entries it was last merged with. Readers that know only "ShopItems" skip it; with it the
// merge tells an entry the player removed (listed there, gone from "ShopItems") from one a
// designer added since (not listed there), and a price the player changed from one the
// designer changed.
struct ItemDatabaseFile {
  ItemDatabase items;
  std::optional<std::vector<ItemEntry>> shipped;  // absent in the shipped file itself

  bool operator==(const ItemDatabaseFile&) const = default;
};

[[nodiscard]] std::string ItemDatabaseToXml(const ItemDatabaseFile& file);

// Fails, naming the file, the entry and the field, when the text is not such a document
// (malformed XML, another root, no "ShopItems", a price that is not a 32-bit integer, a flag
// that is neither "true" nor "false").
[[nodiscard]] engine::Result<ItemDatabaseFile> ItemDatabaseFromXml(std::string_view text,
                                                                   const std::string& fileName);

// The player's database: the shipped entries in shipped order, each with the bought flag of the
// player's entry it pairs with and the player's price where the player changed it (a price that
// differs from the one shipped when the copy was last merged); then the entries only the
// player's copy has, in its order. Entries pair by name and, among entries sharing a name, by
// their order. A shipped entry the player's copy had and has removed stays removed; one shipped
// after the copy's last merge appears. A copy without "ShippedItems" is taken to have seen, per
// name, as many shipped entries as it holds, at the shipped prices.
[[nodiscard]] ItemDatabase MergeItemDatabases(const ItemDatabase& shipped,
                                              const ItemDatabaseFile& player);
