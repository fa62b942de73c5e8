#pragma once
#include <string>

// One item of the shop's database.
struct ItemEntry {
  std::string itemName;  // the key of every look-up (exact, case-sensitive)
  int price = 0;         // in coins
  bool hasBought = false;

  bool operator==(const ItemEntry&) const = default;
};
