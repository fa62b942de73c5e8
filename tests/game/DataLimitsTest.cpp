// What a designer may set the game's fields to: a value outside its range stops the load with
// the file, the object's path of names, the field and the value got.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <engine/AssetDatabase.h>
#include <engine/DataError.h>
#include <engine/SceneBuilder.h>
#include <engine/World.h>

#include "game/GameSetup.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"
#include "support/TestFiles.h"

namespace {

// Feeds broken level objects and asset files to the loaders and checks each refusal word for word.
// The first test parses one object description per table entry, hangs it under a valid parent and
// builds it in a world of its own. The second writes one asset file to a temporary folder and
// loads that folder. Both expect an engine::DataError whose text equals the entry's message, then
// check that nothing of the refused data stayed in the scene or the asset database.
struct Bad {
  const char* what;
  const char* object;  // one object description, built under "Store" in level.json
  // Compared in full, so a change in the wording, the number format or the path of the error
  // breaks the entry.
  const char* message;
};

// A field left out is held to its range like a written one: without _requiredResource the price
// counts as 0 and is refused with "got 0".
TEST(DataLimitsTest, ValuesOutsideTheirRangesAreRefusedWithTheObjectsPathOfNames) {
  const Bad cases[] = {
      {"below a range",
       R"({"name": "Joystick", "components": [{"type": "UIJoystick", "_maxRange": 9.5}]})",
       "level.json: Store/Joystick: UIJoystick._maxRange: must be between 10 and 500, got 9.5"},
      {"above a maximum",
       R"({"name": "Zone 0", "components": [{"type": "Unlocker", "_requiredResource": 100000}]})",
       "level.json: Store/Zone 0: Unlocker._requiredResource: must be at most 99999, got 100000"},
      {"a negative price",
       R"({"name": "Zone 0", "components": [{"type": "Unlocker", "_requiredResource": -5}]})",
       "level.json: Store/Zone 0: Unlocker._requiredResource: must be greater than 0, got -5"},
      {"a price left out", R"({"name": "Zone 0", "components": [{"type": "Unlocker"}]})",
       "level.json: Store/Zone 0: Unlocker._requiredResource: must be greater than 0, got 0"},
      {"zero where above zero",
       R"({"name": "Shelf", "components": [{"type": "MarketShelf", "_sellRate": 0}]})",
       "level.json: Store/Shelf: MarketShelf._sellRate: must be greater than 0, got 0"},
      {"a seller that never sells",
       R"({"name": "Dock", "components": [{"type": "PickableSellerFloatingImage", "_sellRate": 0}]})",
       "level.json: Store/Dock: PickableSellerFloatingImage._sellRate: must be greater than 0, got "
       "0"},
      {"a pile of zero rows",
       R"({"name": "Player", "components": [{"type": "InventoryManager",
           "_inventoryVisible": {"_rowColumnHeight": {"RowCount": 0}}}]})",
       "level.json: Store/Player: InventoryManager._inventoryVisible._rowColumnHeight.RowCount: "
       "must be between 1 and 30, got 0"},
      {"a jump too short for its range",
       R"({"name": "Money", "components": [{"type": "CashierMoneySpawner", "JumpDuration": 0.001}]})",
       "level.json: Store/Money: CashierMoneySpawner.JumpDuration: must be between 0.01 and 2, got "
       "0.001"},
      // Rules across fields.
      {"a line longer than its positions",
       R"({"name": "Cashier", "children": [{"name": "Line 0"}, {"name": "Line 1"}],
           "components": [{"type": "Cashier", "maximumCountOfLine": 3,
                           "cashierLineTransforms": ["Store/Cashier/Line 0", "Store/Cashier/Line 1"]}]})",
       "level.json: Store/Cashier: Cashier.cashierLineTransforms: must list a position for each of "
       "the "
       "3 places of the line (maximumCountOfLine), got 2"},
      {"a resource listed twice",
       R"({"name": "Player", "components": [{"type": "ResourceSpender", "_resourceSpenderDatas": [
           {"SpendingResourcePool": "Coins"}, {"SpendingResourcePool": "Coins"}]}]})",
       "level.json: Store/Player: ResourceSpender._resourceSpenderDatas: lists the resource "
       "\"Coins\" "
       "twice (entries 0 and 1)"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each entry keeps objects and assets of one refused build out of the next.
    engine::World world;
    SetUpGameWorld(world);
    // The entry with the doubled resource refers to this pool by name, so the pool has to exist
    // before the build.
    world.Assets().Add<Tillwork::Pools::PickableResourcePoolerSO>("Coins");
    engine::Scene& scene = world.Scenes().CreateScene("Level");
    engine::SceneBuilder builder(world);
    // The parent gives the expected path its first name, as in Store/Joystick.
    const engine::Json objects = engine::Json::array(
        {{{"name", "Store"}, {"children", engine::Json::array({engine::Json::parse(c.object)})}}});
    try {
      (void)builder.Build(objects, "level.json", "objects", scene, nullptr);
      // Reached only when Build returns, which means the bad value was accepted.
      ADD_FAILURE() << "loaded";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Store is valid in itself, yet it must be gone too: a refused child may not leave a
    // half-built tree behind.
    EXPECT_TRUE(scene.Roots().empty());
  }
}

// The message carries the asset's bare name where a scene object would show its path of names, as
// in data/items.json: CocoaPool.
TEST(DataLimitsTest, AnAssetIsNamedByItsName) {
  const struct {
    const char* file;
    const char* text;
    const char* message;
  } cases[] = {
      {"levels.json", R"({"assets": [{"type": "LevelData", "name": "Levels", "Levels": []}]})",
       "data/levels.json: Levels: LevelData.Levels: must list at least one entry"},
      {"items.json",
       R"({"assets": [{"type": "PickablePoolerSO", "name": "CocoaPool", "_maxSize": 5}]})",
       "data/items.json: CocoaPool: PickablePoolerSO._behaviour: must be set"},
  };
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("cs-data-limits-" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The file of the entry before must go, or its error could be raised in place of the one
    // expected here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    cs_test::Spill(dir / "data" / c.file, c.text);
    engine::World world;
    SetUpGameWorld(world);
    try {
      world.Assets().LoadFolder(dir, world);
      ADD_FAILURE() << "loaded";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The refused asset itself may not stay in the database either.
    EXPECT_TRUE(world.Assets().All().empty());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
