/*
 * Keeps the shop's items in memory, merged from a shipped file and the player's own copy, and
 * changes, sells and saves them. LoadItems builds itemDB and remembers the shipped list in
 * shipped_; SaveItems writes both, so the next load can tell the player's changes from shipped
 * ones. A save with a data folder ends in a load, which replaces itemDB, so references and indices
 * into the list must not be used after it. Without a data folder changes stay in memory.
 */
#include "game/base/shop/ShopManager.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include <engine/FileIO.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/World.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/base/pooling/PoolingSystem.h"

namespace {
// The database file at `path`, read and parsed.
engine::Result<ItemDatabaseFile> ReadDatabase(const std::string& path) {
  engine::Result<std::string> text = engine::ReadTextFile(path);
  if (!text) return engine::Fail(std::move(text).error());
  return ItemDatabaseFromXml(*text, path);
}
}  // namespace

// Creates a manager when the world has none; with several, the first one found is used.
ShopManager* ShopManager::Instance(engine::World& world) {
  thread_local std::vector<ShopManager*> found;
  found.clear();
  world.FindObjectsOfType<ShopManager>(found, false);
  if (!found.empty()) return found.front();
  return world.CreateObject("ShopManager")->AddComponent<ShopManager>();
}

// An empty result means there is no data folder; LoadItems then reads no player copy and SaveItems
// writes none.
std::string ShopManager::PlayerPath() const {
  const std::filesystem::path& dir = GetWorld().Config().dataDir;
  return dir.empty() ? std::string() : (dir / kRelativePath).string();
}

std::string ShopManager::ShippedPath() const {
  return (GetWorld().Config().assetsDir / kRelativePath).string();
}

void ShopManager::Awake() { LoadItems(); }

void ShopManager::OnApplicationQuit() {
  SaveItems();
  // Without a data folder SaveItems does nothing, so this load is what returns the list to the
  // shipped items.
  LoadItems();
}

void ShopManager::LoadItems() {
  const std::string shippedPath = ShippedPath();
  const engine::Result<ItemDatabaseFile> shipped = ReadDatabase(shippedPath);
  if (!shipped) {
    engine::Log::Error("shop database " + shippedPath + " cannot be read: " + shipped.error());
    // Without the shipped list there is no merge, so the shop goes empty even if a player copy
    // exists; SaveItems then writes nothing and leaves that copy as it is.
    itemDB.reset();
    shipped_.clear();
    return;
  }
  shipped_ = shipped->items.list;

  const std::string playerPath = PlayerPath();
  std::optional<ItemDatabaseFile> player;
  if (!playerPath.empty()) {
    // A kill during a write leaves its temporary; the file beside it is the last whole version.
    engine::RemoveStaleTemporary(playerPath);
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and goes down the failed read below.
    if (std::filesystem::exists(std::filesystem::symlink_status(playerPath, ec))) {
      engine::Result<ItemDatabaseFile> read = ReadDatabase(playerPath);
      if (read) {
        player = std::move(*read);
      } else {
        // Kept for inspection instead of being overwritten at the next save.
        auto aside = engine::KeepAside(playerPath);
        engine::Log::Warning("shop database " + playerPath + " cannot be read (" + read.error() +
                             "); kept as " +
                             (aside ? aside->string() : std::string("(could not rename)")) +
                             "; the shipped items are used");
      }
    }
  }
  itemDB = player ? MergeItemDatabases(shipped->items, *player) : shipped->items;
}

void ShopManager::SaveItems() {
  const std::string path = PlayerPath();
  if (itemDB && !path.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (engine::Status written =
            engine::WriteFileAtomic(path, ItemDatabaseToXml({*itemDB, shipped_}));
        !written)
      engine::Log::Warning("shop database " + path + " cannot be written: " + written.error());
  }
  if (!path.empty()) LoadItems();
}

void ShopManager::AddItem(ItemEntry entry) {
  if (!itemDB) return;
  itemDB->list.push_back(std::move(entry));
  SaveItems();
}

void ShopManager::BuyItem(const std::string& itemName) {
  std::optional<int> index = ReturnItemIndex(itemName);
  if (!index) return;
  itemDB->list[static_cast<size_t>(*index)].hasBought = true;
  SaveItems();
}

void ShopManager::RemoveItem(const std::string& itemName) {
  std::optional<int> index = ReturnItemIndex(itemName);
  if (!index) return;
  // Only the first entry of that name goes. If it was a shipped one, shipped_ still lists it, so
  // the next merge sees a removal and does not add it again.
  itemDB->list.erase(itemDB->list.begin() + *index);
  SaveItems();
}

std::vector<ItemEntry> ShopManager::FindItemsByName(const std::string& itemName) const {
  std::vector<ItemEntry> out;
  if (itemDB)
    for (const ItemEntry& e : itemDB->list)
      if (e.itemName == itemName) out.push_back(e);
  return out;
}

std::optional<int> ShopManager::ReturnItemIndex(const std::string& itemName) const {
  if (!itemDB) return std::nullopt;
  for (size_t i = 0; i < itemDB->list.size(); ++i) {
    if (itemDB->list[i].itemName != itemName) continue;
    engine::Log::Info("Aradığın item listenin => " + std::to_string(i) + ". indexinde");
    return static_cast<int>(i);
  }
  return std::nullopt;
}

// Changes memory only; the price reaches the file with the next SaveItems.
void ShopManager::AddCostToItem(const std::string& itemName, int amountToAdd) {
  std::optional<int> index = ReturnItemIndex(itemName);
  if (!index) return;
  int& price = itemDB->list[static_cast<size_t>(*index)].price;
  // Held to the 32 bits the file's price has, so that the file always reads back.
  const long long sum = static_cast<long long>(price) + amountToAdd;
  price = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

engine::Object* ShopManager::CreateItemFromPool(const std::string& itemName) {
  PoolingSystem* pool = PoolingSystem::Instance(GetWorld());
  engine::Object* clone = pool ? pool->InstantiateAPS(itemName) : nullptr;
  if (!clone) engine::Log::Info("Bu isimde bir Item Pool'da yok!");
  return clone;
}

bool ShopManager::Purchase(const std::string& itemName) {
  std::optional<int> index = ReturnItemIndex(itemName);
  if (!index) return false;
  const ItemEntry& entry = itemDB->list[static_cast<size_t>(*index)];
  engine::Prefs& prefs = GetWorld().GetPrefs();
  const int coins = prefs.GetInt(PlayerPrefKeys::Coin, 0);
  // A negative price is refused, as subtracting it would add coins. 50 coins buy an item at 50 and
  // leave 0; 49 do not.
  if (entry.hasBought || entry.price < 0 || coins < entry.price) return false;
  // Copied because the save in BuyItem can replace the list and leave entry dangling.
  const int price = entry.price;
  // The item is saved as bought before the coins are taken: a run killed between the two writes
  // leaves the player the item and the coins, never neither.
  BuyItem(itemName);
  prefs.SetInt(PlayerPrefKeys::Coin, coins - price);
  return true;
}
