// item_data.xml, the shop's database, on both roads it takes: the record's own reading, and the
// player's copy as the shop manager loads it beside the shipped database (merged, or kept aside
// when it cannot be parsed). Whatever the copy held, the next save writes a file that reads
// back to the same items, and loading and saving that file again changes no byte.
#include <string>

#include <engine/FileIO.h>
#include <engine/World.h>

#include "game/base/shop/ItemDatabase.h"
#include "game/base/shop/ShopManager.h"

#include "FuzzSupport.h"

namespace {

cs_fuzz::ScratchDir* g_dir = nullptr;

void CheckRecord(std::string_view text) {
  auto file = ItemDatabaseFromXml(text, "item_data.xml");
  if (!file) {
    if (file.error().empty()) cs_fuzz::Broken("a refused database with no reason given");
    return;
  }
  const std::string once = ItemDatabaseToXml(*file);
  auto back = ItemDatabaseFromXml(once, "item_data.xml");
  if (!back || !(*back == *file))
    cs_fuzz::Broken("a written database does not read back to the same items");
  if (ItemDatabaseToXml(*back) != once)
    cs_fuzz::Broken("a written database changes when written again");
}

void Load(const uint8_t* data, size_t size) {
  const cs_fuzz::fs::path assets = g_dir->Path() / "assets";
  const cs_fuzz::fs::path dataDir = g_dir->Path() / "data";
  const std::string shipped = std::string(CS_SOURCE_DIR) + "/assets/" + ShopManager::kRelativePath;
  auto shippedText = engine::ReadTextFile(shipped);
  if (!shippedText) cs_fuzz::Broken("no shipped shop database");
  cs_fuzz::WriteInput(assets / ShopManager::kRelativePath,
                      reinterpret_cast<const uint8_t*>(shippedText->data()), shippedText->size());
  const cs_fuzz::fs::path copy = dataDir / ShopManager::kRelativePath;
  cs_fuzz::WriteInput(copy, data, size);
  std::string written;
  std::optional<ItemDatabase> loaded;
  {
    engine::World world(engine::WorldConfig{0, dataDir, assets});
    ShopManager* shop = ShopManager::Instance(world);
    if (!shop->itemDB) cs_fuzz::Broken("the shipped database was not used");
    shop->SaveItems();
    loaded = shop->itemDB;
    auto text = engine::ReadTextFile(copy);
    if (!text) cs_fuzz::Broken("no player's copy after saving");
    written = *text;
  }
  {
    engine::World world(engine::WorldConfig{0, dataDir, assets});
    ShopManager* shop = ShopManager::Instance(world);
    if (shop->itemDB != loaded) cs_fuzz::Broken("the saved copy does not load to the same items");
    shop->SaveItems();
    const auto again = engine::ReadTextFile(copy);
    if (!again || *again != written)
      cs_fuzz::Broken("loading and saving the copy again changed it");
  }
  g_dir->Clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs_fuzz::QuietLog();
  g_dir = new cs_fuzz::ScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRecord(cs_fuzz::AsText(data, size));
  Load(data, size);
  return 0;
}
