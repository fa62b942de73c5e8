/*
 * Tests the shop's item list from the shipped XML, through the merge with the player's copy, to
 * the file written back, and also purchases against the coin balance and the worn item put back at
 * start. The fixture gives a test its own folder with an assets side and a data side. Shipping a
 * list has to come before starting a world, since the load happens there. A restart replaces only
 * the world, so whatever carries over came through the files.
 */
#include "game/base/shop/ShopManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <engine/FileIO.h>
#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/render/MeshRenderer.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/base/shop/ItemDatabase.h"
#include "game/base/shop/PlayerOutfit.h"

#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using cs_test::Slurp;
using cs_test::Spill;

ItemEntry E(std::string name, int price, bool bought = false) {
  return {std::move(name), price, bought};
}

// A game with a shipped database in its assets folder and a data folder that outlives each run.
class ShopManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keep parallel runs and neighbouring tests out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("cs-shop-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(ShippedFile().parent_path());
  }
  void TearDown() override {
    // The world goes before its folders, so nothing it does while ending can put files back after
    // the removal. The error code keeps a failed removal from throwing.
    world_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void Ship(std::vector<ItemEntry> list) {
    Spill(ShippedFile(), ItemDatabaseToXml({{std::move(list)}, {}}));
  }
  [[nodiscard]] fs::path ShippedFile() const {
    return dir_ / "assets" / ShopManager::kRelativePath;
  }
  [[nodiscard]] fs::path PlayerFile() const { return dir_ / "data" / ShopManager::kRelativePath; }

  // A fresh run: the manager loads when it is made.
  ShopManager& Start() {
    // The old world ends before the new one is built; assignment alone would build the new one
    // first, with both on the same folders.
    world_.reset();
    world_ =
        std::make_unique<engine::World>(engine::WorldConfig{0, dir_ / "data", dir_ / "assets"});
    return *ShopManager::Instance(*world_);
  }
  void Quit() { world_->Quit(); }
  [[nodiscard]] std::vector<ItemEntry> List(ShopManager& shop) const {
    return shop.itemDB ? shop.itemDB->list : std::vector<ItemEntry>{};
  }

  fs::path dir_;
  std::unique_ptr<engine::World> world_;
};

// Name lookups act on the first match: the first Hat becomes 5 + 3 = 8 and bought, the one at 7 is
// untouched.
TEST_F(ShopManagerTest, TwoEntriesWithOneNameTheFirstIsActedOn) {
  Ship({E("Hat", 5), E("Apron", 2), E("Hat", 7)});
  ShopManager& shop = Start();
  EXPECT_EQ(shop.ReturnItemIndex("Hat"), 0);
  shop.BuyItem("Hat");
  shop.AddCostToItem("Hat", 3);
  EXPECT_EQ(List(shop), (std::vector<ItemEntry>{E("Hat", 8, true), E("Apron", 2), E("Hat", 7)}));
  EXPECT_EQ(shop.FindItemsByName("Hat"), (std::vector<ItemEntry>{E("Hat", 8, true), E("Hat", 7)}));
  // Both survive a restart in their places: pairing goes by order among the same name.
  Quit();
  EXPECT_EQ(List(Start()), (std::vector<ItemEntry>{E("Hat", 8, true), E("Apron", 2), E("Hat", 7)}));
}

TEST_F(ShopManagerTest, AnAddedPriceIsWrittenAtQuit) {
  Ship({E("Hat", 5)});
  ShopManager& shop = Start();
  shop.AddCostToItem("Hat", 4);
  EXPECT_FALSE(fs::exists(PlayerFile())) << "adding to a price saves nothing by itself";
  Quit();
  EXPECT_NE(Slurp(PlayerFile()).find("<price>9</price>"), std::string::npos);
  EXPECT_EQ(List(Start()), std::vector<ItemEntry>{E("Hat", 9)});
}

TEST_F(ShopManagerTest, RemovingAnEntryShiftsTheOnesBehindAndStaysRemoved) {
  Ship({E("Hat", 5), E("Apron", 2), E("Scarf", 3)});
  ShopManager& shop = Start();
  shop.RemoveItem("Hat");
  EXPECT_EQ(shop.ReturnItemIndex("Scarf"), 1);
  // No Quit comes first, so RemoveItem itself must have saved. The shipped file still lists Hat,
  // and the merge must not bring it back.
  EXPECT_EQ(List(Start()), (std::vector<ItemEntry>{E("Apron", 2), E("Scarf", 3)}));
}

TEST_F(ShopManagerTest, AnUnknownNameChangesAndSavesNothing) {
  Ship({E("Hat", 5)});
  ShopManager& shop = Start();
  // Differs from the shipped name only in case, so matching is case-sensitive.
  shop.BuyItem("hat");
  shop.RemoveItem("Cap");
  shop.AddCostToItem("Cap", 1);
  EXPECT_EQ(List(shop), std::vector<ItemEntry>{E("Hat", 5)});
  EXPECT_FALSE(fs::exists(PlayerFile()));
}

// A three-way merge: the new shipped list, the player's items, and the shipped list stored with
// them. A player price equal to the stored one counts as unchanged, so 5 against 5 takes the new
// 6, while 9 against 5 stays 9. An entry in the stored list but not among the player's was removed
// by the player; one missing from the stored list too is new.
TEST(ItemDatabaseMergeTest, ShippedAndPlayersCopies) {
  using L = std::vector<ItemEntry>;
  struct Case {
    const char* what;
    L shipped;
    // The player's items, then the shipped list stored with them. With nullopt, a B the player
    // removed can't be told from a new one, so it is added.
    ItemDatabaseFile player;
    L expected;
  };
  const Case cases[] = {
      {"bought flags and changed prices come from the player",
       {E("A", 5), E("B", 2)},
       {{{E("A", 9, true), E("B", 2)}}, L{E("A", 5), E("B", 2)}},
       {E("A", 9, true), E("B", 2)}},
      {"a price the designer changed reaches a player who kept it",
       {E("A", 6)},
       {{{E("A", 5, true)}}, L{E("A", 5)}},
       {E("A", 6, true)}},
      {"an entry the player removed stays removed",
       {E("A", 5), E("B", 2)},
       {{{E("B", 2)}}, L{E("A", 5), E("B", 2)}},
       {E("B", 2)}},
      {"an entry the designer added appears",
       {E("A", 5), E("C", 4), E("B", 2)},
       {{{E("A", 5, true), E("B", 2)}}, L{E("A", 5), E("B", 2)}},
       {E("A", 5, true), E("C", 4), E("B", 2)}},
      {"an entry the designer removed goes",
       {E("B", 2)},
       {{{E("A", 5, true), E("B", 2)}}, L{E("A", 5), E("B", 2)}},
       {E("B", 2)}},
      {"the player's own entries are kept, after the shipped ones",
       {E("A", 5)},
       {{{E("X", 1), E("A", 5), E("A", 8, true)}}, L{E("A", 5)}},
       {E("A", 5), E("X", 1), E("A", 8, true)}},
      {"one name twice pairs by order",
       {E("A", 1), E("A", 2)},
       {{{E("A", 1), E("A", 2, true)}}, L{E("A", 1), E("A", 2)}},
       {E("A", 1), E("A", 2, true)}},
      {"a second shipped entry of a name seen once appears",
       {E("A", 1), E("A", 2)},
       {{{E("A", 1, true)}}, L{E("A", 1)}},
       {E("A", 1, true), E("A", 2)}},
      {"a copy without the shipped list: no entry lost, none doubled",
       {E("A", 5), E("B", 2)},
       {{{E("A", 7, true), E("X", 1)}}, std::nullopt},
       {E("A", 7, true), E("B", 2), E("X", 1)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergeItemDatabases({c.shipped}, c.player).list, c.expected) << c.what;
}

TEST_F(ShopManagerTest, AFileTheGameWroteIsByteIdenticalAfterLoadingAndSaving) {
  // Names and prices that are easy to lose: empty and blank names, markup characters, a negative
  // price, non-ASCII text, the largest 32-bit int. XML readers turn a literal CR LF into LF, and
  // XML 1.0 does not allow character 1, so the last name needs special encoding.
  Ship({E("Red Hat", 3), E("", 0), E("  ", 1), E("a&b<c>\"d'", -4), E("Şapka", 2147483647),
        E(" line\r\nend\x01 ", 2)});
  ShopManager& shop = Start();
  shop.BuyItem("Şapka");  // saves
  const std::string written = Slurp(PlayerFile());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(written.rfind(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ItemDatabase "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <ShopItems>\n    <ItemEntry>\n"
                "      <itemName>Red Hat</itemName>\n      <price>3</price>\n"
                "      <hasBought>false</hasBought>\n    </ItemEntry>\n",
                0),
            0u)
      << written;
  Quit();
  Start().SaveItems();
  EXPECT_EQ(Slurp(PlayerFile()), written);
  auto back = ItemDatabaseFromXml(written, "item_data.xml");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->items.list[3], E("a&b<c>\"d'", -4));
  EXPECT_EQ(back->items.list[2], E("  ", 1));
  EXPECT_EQ(back->items.list[5], E(" line\r\nend\x01 ", 2));
}

TEST_F(ShopManagerTest, AnUnparsableCopyIsKeptAsideAndTheShippedOneUsed) {
  Ship({E("Hat", 5)});
  fs::create_directories(PlayerFile().parent_path());
  const std::string damaged = "<ItemDatabase><ShopItems><ItemEntry><price>x</price>";
  Spill(PlayerFile(), damaged);
  ShopManager& shop = Start();
  EXPECT_EQ(List(shop), std::vector<ItemEntry>{E("Hat", 5)});
  EXPECT_FALSE(fs::exists(PlayerFile()));
  EXPECT_EQ(Slurp(engine::KeptAsidePath(PlayerFile(), 0)), damaged);
}

TEST_F(ShopManagerTest, APurchaseNeedsTheCoinsAndHappensOnce) {
  struct Case {
    int coins;
    bool boughtBefore;
    bool bought;
    int coinsAfter;
  };
  // At a price of 5, 4 coins are refused, exactly 5 are enough and leave 0, 12 leave 7, and an
  // item already bought costs nothing more.
  const Case cases[] = {
      {4, false, false, 4}, {5, false, true, 0}, {12, false, true, 7}, {12, true, false, 12}};
  for (const Case& c : cases) {
    Ship({E("Hat", 5, c.boughtBefore)});
    // Without this the purchase of the row before would be merged into the new list.
    fs::remove_all(dir_ / "data");
    ShopManager& shop = Start();
    world_->GetPrefs().SetInt(PlayerPrefKeys::Coin, c.coins);
    EXPECT_EQ(shop.Purchase("Hat"), c.bought) << c.coins;
    EXPECT_EQ(world_->GetPrefs().GetInt(PlayerPrefKeys::Coin), c.coinsAfter) << c.coins;
    EXPECT_EQ(List(shop).front().hasBought, c.bought || c.boughtBefore) << c.coins;
    // Refused in each row: the first still lacks the coins, the others own the item by now.
    EXPECT_FALSE(shop.Purchase("Hat")) << "bought once only";
  }
}

TEST_F(ShopManagerTest, TheWornItemIsRestoredAtStart) {
  const engine::Vec4 own{1.f, 1.f, 1.f, 1.f};
  const engine::Vec4 red{0.9f, 0.1f, 0.1f, 1.f};
  for (const std::string worn : {"", "Red Hat", "Red Apron", "No Such Item"}) {
    world_.reset();
    world_ = std::make_unique<engine::World>(engine::WorldConfig{0, {}, {}});
    world_->GetPrefs().SetString(PlayerPrefKeys::WornItem, worn);
    engine::Object* body = world_->CreateObject("Body");
    // Inactive while it is put together, so the outfit becomes active with its looks, mesh indices
    // and the meshes' own colours in place.
    body->SetActive(false);
    std::vector<engine::MeshRenderer*> meshes;
    for (int i = 0; i < 3; ++i) meshes.push_back(body->AddComponent<engine::MeshRenderer>());
    auto* outfit = body->AddComponent<PlayerOutfit>();
    outfit->looks = {{"Red Hat", OutfitPart::Hat, red}, {"Red Apron", OutfitPart::Apron, red}};
    outfit->hatMeshes = {0, 1};
    outfit->apronMeshes = {2};
    for (engine::MeshRenderer* m : meshes) m->color = own;
    body->SetActive(true);
    world_->Step(1.f / 60.f);
    // The empty name and the unknown one match neither look, so the meshes keep their colours and
    // Worn() is empty.
    const bool hat = worn == "Red Hat", apron = worn == "Red Apron";
    EXPECT_EQ(meshes[0]->color, hat ? red : own) << worn;
    EXPECT_EQ(meshes[1]->color, hat ? red : own) << worn;
    EXPECT_EQ(meshes[2]->color, apron ? red : own) << worn;
    EXPECT_EQ(outfit->Worn(), hat || apron ? worn : "") << worn;
  }
}

TEST(ShippedShopDatabaseTest, ReadsWhole) {
  const std::string path = std::string(CS_SOURCE_DIR) + "/assets/" + ShopManager::kRelativePath;
  auto text = engine::ReadTextFile(path);
  ASSERT_TRUE(text);
  auto file = ItemDatabaseFromXml(*text, path);
  ASSERT_TRUE(file) << file.error_or("");
  EXPECT_FALSE(file->items.list.empty());
  // Compares the whole text, so an edit by hand that changes only spacing fails too.
  EXPECT_EQ(ItemDatabaseToXml(*file), *text) << "the shipped file is in the form the game writes";
}

}  // namespace
