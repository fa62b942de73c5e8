// Slots declared by count: the layout makes the slot objects when the shelf is created, in fill
// order and at the grid's places, with the slot template's look; the shelf lists them as it
// lists slots declared one by one, carriers fill them and customers take from them; a shelf
// written back or copied keeps its slots without making them twice; the shipped pod shelf keeps
// its eight slots where they stood; and data that declares the slots wrongly is refused.
#include "game/store/market/ShelfSlotLayout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/DataError.h>
#include <engine/Label.h>
#include <engine/Project.h>
#include <engine/Scene.h>
#include <engine/SceneBuilder.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>
#include <engine/render/MeshRenderer.h>

#include "game/GameSetup.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/customers/Customer.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/ShelfSlot.h"
#include "support/ExpectVec.h"
#include "support/Succeeds.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kTick = 0.25f;  // seconds; a frame length that sums exactly

// A shelf of bars at (0, 0, 10) whose board "Slots" holds a layout of `count` slots in `rows`
// rows, 0.5 apart in a row; each row 0.25 higher and 0.4 further back (−z) than the one before,
// the grid centred 1 above the board.
std::string ShelfJson(int count, int rows, bool withTemplate = true) {
  const std::string slotTemplate = withTemplate ? R"(, "slotTemplate": "Dimple")" : "";
  return R"({"name": "Shelf", "position": [0, 0, 10],
      "components": [{"type": "MarketShelf", "_sellRate": 1, "pickableToSend": "BarPool",
                      "neededPickablePool": "BarPool", "marketShelfPng": "bar", "shelfStockUI": "Shelf/Stock"}],
      "children": [
        {"name": "Slots", "components": [{"type": "ShelfSlotLayout", "slotCount": )" +
         std::to_string(count) + R"(, "slotRows": )" + std::to_string(rows) +
         R"(, "slotSpacing": [0.5, 0.25, -0.4], "slotCenter": [0, 1, 0])" + slotTemplate + R"(}]},
        {"name": "Stock", "components": [{"type": "Label"}]}]})";
}

class ShelfSlotLayoutTest : public ::testing::Test {
 protected:
  ShelfSlotLayoutTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    auto& data = world.Assets().Add<Tillwork::Pickables::PickableData>("BarData");
    data.IsVisible = true;
    bars = &world.Assets().Add<PickablePoolerSO>("BarPool");
    bars->_maxSize = 20;
    bars->_behaviour = engine::TemplateRef(&world.Assets().AddTemplate(
        "Bar",
        Json::parse(
            R"({"name": "Bar", "components": [{"type": "Pickable", "_pickableData": "BarData"}]})")));
    world.Assets().AddTemplate("Dimple", Json::parse(R"({"name": "Dimple", "position": [7, 7, 7],
        "components": [{"type": "ShelfSlot"}, {"type": "MeshRenderer", "shape": "Cylinder", "size": [0.4, 0.02, 0.4]}]})"));
  }

  // Builds `json` as the level file builds it, and lets the first frame pass.
  MarketShelf* Load(const std::string& json) {
    engine::SceneBuilder builder(world);
    const std::vector<Object*> roots =
        builder.Build(Json::array({Json::parse(json)}), "level.json", "objects",
                      *world.Scenes().ActiveScene(), nullptr);
    world.Activate(roots);
    world.Step(kTick);
    return roots.front()->GetComponent<MarketShelf>();
  }

  // A carrier with a mover (the player) holding `count` bars, standing in no volume.
  InventoryManager* MakePlayer(int count) {
    const engine::TemplateRef t(
        &world.Assets().AddTemplate("Player", Json::parse(R"({"name": "Player",
        "components": [{"type": "Rigidbody", "useGravity": false, "isKinematic": true},
          {"type": "BoxCollider", "size": [0.6, 1.6, 0.6]},
          {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "PLAYER"},
          {"type": "InventoryManager", "_arcadeIdleMover": "Player",
           "_inventoryVisible": {"stackingPoint": "Player/Stack",
             "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 10, "HeightOffset": 0.25}}}],
        "children": [{"name": "Stack", "position": [0, 1, -0.5]}]})")));
    auto* player = world.Instantiate(t)->GetComponent<InventoryManager>();
    for (int i = 0; i < count; ++i) player->AddPickable(bars->TakeFromPool());
    world.Step(kTick);
    return player;
  }

  // A customer standing where it is made (no agent: it has arrived at once).
  Customer* MakeCustomer() {
    const engine::TemplateRef t(
        &world.Assets().AddTemplate("Customer", Json::parse(R"({"name": "Customer",
        "components": [
          {"type": "InventoryManager", "_inventoryVisible": {"stackingPoint": "Customer/Stack",
             "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 10, "HeightOffset": 0.25}}},
          {"type": "Customer", "inventory": "Customer", "quantityText": "Customer/Bubble/Quantity"}],
        "children": [{"name": "Stack", "position": [0, 1, -0.5]},
                     {"name": "Bubble", "children": [{"name": "Quantity", "components": [{"type": "Label"}]}]}]})")));
    Customer* c = world.Instantiate(t)->GetComponent<Customer>();
    world.Step(kTick);
    return c;
  }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kTick + 0.5f); i < n; ++i) world.Step(kTick);
  }

  static std::vector<std::string> Names(const MarketShelf* shelf) {
    std::vector<std::string> names;
    for (const auto& s : shelf->ShelfSlots) names.push_back(s->GetObject().Name());
    return names;
  }

  engine::World world;
  PickablePoolerSO* bars = nullptr;
};

TEST_F(ShelfSlotLayoutTest, AShelfOfSixDeclaredByCountHasSixSlotsInOrder) {
  MarketShelf* shelf = Load(ShelfJson(6, 2));
  ASSERT_EQ(shelf->ShelfSlots.size(), 6u);
  EXPECT_EQ(shelf->MaximumCapacityOfShelf, 6);
  EXPECT_EQ(shelf->totalShelvesInMarket, 6);
  EXPECT_EQ(shelf->shelfStockUI->Text(), "0/6");
  EXPECT_EQ(Names(shelf),
            (std::vector<std::string>{"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Slot 5", "Slot 6"}));
  // Two rows of three, front row first, each row from −x to +x; the template's own position is
  // replaced by the slot's place.
  const Vec3 expected[] = {{-0.5f, 0.875f, 10.2f}, {0, 0.875f, 10.2f}, {0.5f, 0.875f, 10.2f},
                           {-0.5f, 1.125f, 9.8f},  {0, 1.125f, 9.8f},  {0.5f, 1.125f, 9.8f}};
  Object* board = shelf->GetObject().FindChild("Slots");
  for (size_t i = 0; i < 6; ++i) {
    const ShelfSlot* slot = shelf->ShelfSlots[i].Get();
    ExpectVec(slot->GetTransform().Position(), expected[i], 1e-5f, slot->GetObject().Name());
    EXPECT_EQ(slot->GetObject().Parent(), board);
    EXPECT_NE(slot->GetObject().GetComponent<engine::MeshRenderer>(), nullptr)
        << "the template's look";
    EXPECT_TRUE(slot->isAvailable);
  }
  EXPECT_EQ(board->ChildCount(), 6u);
  EXPECT_EQ(board->GetComponent<ShelfSlotLayout>(), nullptr)
      << "the layout is done once the slots stand";
}

// Where each slot of a grid stands, local to the board: spacing (0.5, 0.25, −0.4) around (0, 1, 0).
TEST_F(ShelfSlotLayoutTest, RowsHoldAnEqualShareAndTheLastRowWhatIsLeft) {
  struct Case {
    int count, rows;
    std::vector<Vec3> at;
  };
  const Case cases[] = {
      {1, 1, {{0, 1, 0}}},
      {3, 1, {{-0.5f, 1, 0}, {0, 1, 0}, {0.5f, 1, 0}}},
      // Rows of three; the second holds two, from the row's start.
      {5,
       2,
       {{-0.5f, 0.875f, 0.2f},
        {0, 0.875f, 0.2f},
        {0.5f, 0.875f, 0.2f},
        {-0.5f, 1.125f, -0.2f},
        {0, 1.125f, -0.2f}}},
      // One slot a row: a column going back and up.
      {3, 3, {{0, 0.75f, 0.4f}, {0, 1, 0}, {0, 1.25f, -0.4f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " in " << c.rows << " rows");
    MarketShelf* shelf = Load(ShelfJson(c.count, c.rows, false));
    ASSERT_EQ(shelf->ShelfSlots.size(), c.at.size());
    for (size_t i = 0; i < c.at.size(); ++i) {
      const Object& slot = shelf->ShelfSlots[i]->GetObject();
      ExpectVec(slot.GetTransform().LocalPosition(), c.at[i], 1e-5f, slot.Name());
      EXPECT_EQ(slot.Components().size(), 1u) << "no template: a bare slot";
    }
    world.Destroy(&shelf->GetObject());
    world.Step(kTick);
  }
}

TEST_F(ShelfSlotLayoutTest, CarriersFillGeneratedSlotsInOrderAndCustomersTakeFromThem) {
  MarketShelf* shelf = Load(ShelfJson(6, 2));
  InventoryManager* player = MakePlayer(4);
  auto& body = *player->GetObject().GetComponent<engine::Collider>();
  for (int i = 0; i < 4; ++i) {
    shelf->OnTriggerStay(body);
    world.Step(kTick);
  }
  shelf->OnTriggerExit(body);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 4);
  Seconds(MarketShelf::kPlaceSeconds);
  for (size_t i = 0; i < 6; ++i) {
    const ShelfSlot* slot = shelf->ShelfSlots[i].Get();
    EXPECT_EQ(slot->isAvailable, i >= 4) << i;
    if (i < 4)
      ExpectVec(slot->Pickable->GetTransform().Position(), slot->GetTransform().Position(), 1e-4f,
                "in its slot");
  }
  EXPECT_EQ(shelf->shelfStockUI->Text(), "4/6");

  Customer* customer = MakeCustomer();
  customer->amountToCollect = 3;
  Seconds(2.f);
  EXPECT_EQ(customer->totalCollectedCount, 3);
  EXPECT_EQ(customer->_marketShelf.Get(), shelf);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 1);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(shelf->ShelfSlots[i]->isAvailable, i != 3) << "emptied from the first";
  EXPECT_EQ(shelf->shelfStockUI->Text(), "1/6");
}

// Written back (--dump-scene) and read again, or copied while playing, a shelf keeps the slots it
// has: the layout has removed itself, so nothing makes them a second time.
TEST_F(ShelfSlotLayoutTest, AShelfWrittenBackOrCopiedKeepsItsSlotsOnce) {
  MarketShelf* shelf = Load(ShelfJson(6, 2));
  engine::WriteContext ctx{world.Registry()};
  const Json written = engine::SceneBuilder::Write(shelf->GetObject(), ctx);
  world.Destroy(&shelf->GetObject());
  world.Step(kTick);

  MarketShelf* again = Load(written.dump());
  ASSERT_EQ(again->ShelfSlots.size(), 6u);
  EXPECT_EQ(again->GetObject().FindChild("Slots")->ChildCount(), 6u);
  EXPECT_EQ(Names(again),
            (std::vector<std::string>{"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Slot 5", "Slot 6"}));
  ExpectVec(again->ShelfSlots[5]->GetTransform().Position(), {0.5f, 1.125f, 9.8f}, 1e-5f, "Slot 6");
  EXPECT_NE(again->ShelfSlots[5]->GetObject().GetComponent<engine::MeshRenderer>(), nullptr);

  Object* copy = world.Instantiate(again->GetObject());
  ASSERT_NE(copy, nullptr);
  world.Step(kTick);
  const MarketShelf* copied = copy->GetComponent<MarketShelf>();
  ASSERT_EQ(copied->ShelfSlots.size(), 6u);
  EXPECT_EQ(copy->FindChild("Slots")->ChildCount(), 6u);
  for (const auto& s : copied->ShelfSlots)
    EXPECT_TRUE(s->GetObject().IsChildOf(*copy)) << "the copy's own slots";
}

// A board switched off in the scene gets its slots too, and the layout is gone as on any board;
// the shelf lists only the active slots, as it does with slots declared one by one.
TEST_F(ShelfSlotLayoutTest, ABoardSwitchedOffGetsItsSlotsButTheShelfListsOnlyActiveOnes) {
  MarketShelf* shelf = Load(R"({"name": "Shelf", "components": [{"type": "MarketShelf"}],
      "children": [
        {"name": "Front", "components": [{"type": "ShelfSlotLayout", "slotCount": 2}]},
        {"name": "Back", "active": false, "components": [{"type": "ShelfSlotLayout", "slotCount": 3}]}]})");
  EXPECT_EQ(shelf->ShelfSlots.size(), 2u);
  Object* back = shelf->GetObject().FindChild("Back");
  EXPECT_EQ(back->ChildCount(), 3u);
  EXPECT_EQ(back->GetComponent<ShelfSlotLayout>(), nullptr);
  EXPECT_EQ(shelf->GetObject().FindChild("Front")->GetComponent<ShelfSlotLayout>(), nullptr);
}

TEST_F(ShelfSlotLayoutTest, ShelvesDeclaredSlotBySlotStillWork) {
  MarketShelf* shelf = Load(
      R"({"name": "Shelf", "components": [{"type": "MarketShelf", "ShelfSlots": ["Shelf/B", "Shelf/A"]}],
      "children": [{"name": "A", "components": [{"type": "ShelfSlot"}]}, {"name": "B", "components": [{"type": "ShelfSlot"}]}]})");
  EXPECT_EQ(Names(shelf), (std::vector<std::string>{"B", "A"}));
}

struct Bad {
  const char* what;
  const char* object;  // one object description, built under "Store" in level.json
  const char* message;
};

TEST(ShelfSlotLayoutDataTest, SlotsDeclaredWronglyAreRefusedWithTheFileObjectAndField) {
  const Bad cases[] = {
      {"no slots",
       R"({"name": "Shelf", "components": [{"type": "MarketShelf"}, {"type": "ShelfSlotLayout", "slotCount": 0}]})",
       "level.json: Store/Shelf: ShelfSlotLayout.slotCount: must be between 1 and 64, got 0"},
      {"a count left out",
       R"({"name": "Shelf", "components": [{"type": "MarketShelf"}, {"type": "ShelfSlotLayout"}]})",
       "level.json: Store/Shelf: ShelfSlotLayout.slotCount: must be between 1 and 64, got 0"},
      {"too many slots",
       R"({"name": "Shelf", "components": [{"type": "MarketShelf"}, {"type": "ShelfSlotLayout", "slotCount": 65}]})",
       "level.json: Store/Shelf: ShelfSlotLayout.slotCount: must be between 1 and 64, got 65"},
      {"no rows",
       R"({"name": "Shelf", "components": [{"type": "MarketShelf"}, {"type": "ShelfSlotLayout", "slotCount": 4, "slotRows": 0}]})",
       "level.json: Store/Shelf: ShelfSlotLayout.slotRows: must be between 1 and 64, got 0"},
      {"more rows than slots",
       R"({"name": "Shelf", "components": [{"type": "MarketShelf"}, {"type": "ShelfSlotLayout", "slotCount": 2, "slotRows": 3}]})",
       "level.json: Store/Shelf: ShelfSlotLayout.slotRows: must be at most slotCount (2), got 3"},
      {"a layout on no shelf",
       R"({"name": "Board", "components": [{"type": "ShelfSlotLayout", "slotCount": 2}]})",
       "level.json: Store/Board: ShelfSlotLayout.slotCount: lays out slots for a shelf, but no "
       "shelf "
       "(PickableMarketShelfBase) is on this object or above it"},
      {"slots listed and counted",
       R"({"name": "Shelf", "components": [{"type": "MarketShelf", "ShelfSlots": ["Store/Shelf/Slot"]}],
           "children": [{"name": "Slot", "components": [{"type": "ShelfSlot"}]},
                        {"name": "Board", "components": [{"type": "ShelfSlotLayout", "slotCount": 4}]}]})",
       "level.json: Store/Shelf: MarketShelf.ShelfSlots: lists its slots and also declares them by "
       "count (a "
       "ShelfSlotLayout on \"Store/Shelf/Board\"): keep one of the two"},
      {"slot objects and counted, the layout first",
       R"({"name": "Shelf", "components": [{"type": "ShelfSlotLayout", "slotCount": 4}, {"type": "MarketShelf"}],
           "children": [{"name": "Board", "children": [{"name": "Slot 1", "components": [{"type": "ShelfSlot"}]}]}]})",
       "level.json: Store/Shelf: MarketShelf.ShelfSlots: has ShelfSlot objects "
       "(\"Store/Shelf/Board/Slot 1\") and "
       "also declares its slots by count (a ShelfSlotLayout on \"Store/Shelf\"): keep one of the "
       "two"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World world;
    SetUpGameWorld(world);
    engine::Scene& scene = world.Scenes().CreateScene("Level");
    engine::SceneBuilder builder(world);
    const Json objects =
        Json::array({{{"name", "Store"}, {"children", Json::array({Json::parse(c.object)})}}});
    try {
      (void)builder.Build(objects, "level.json", "objects", scene, nullptr);
      ADD_FAILURE() << "loaded";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(scene.Roots().empty());
  }
}

// The shipped pod shelf, declared by count, has the eight slots it had as eight child objects:
// the same names, order, places and dimples.
TEST(ShelfSlotLayoutShippedTest, ThePodShelfKeepsItsEightSlotsWhereTheyStood) {
  const fs::path data =
      fs::temp_directory_path() / ("cs-shelf-layout-" + std::to_string(::getpid()));
  fs::create_directories(data);
  const fs::path assets = fs::path(CS_SOURCE_DIR) / "assets";
  {
    engine::World world(engine::WorldConfig{1, data, assets});
    SetUpGameWorld(world);
    ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(world, assets)));
    const engine::Result<engine::Scene*> loaded = world.Scenes().LoadScene("Level 1");
    ASSERT_TRUE(cs_test::Succeeds(loaded));
    engine::Scene* level = *loaded;
    world.Step(1.f / 60.f);
    const MarketShelf* shelf = level->Find("Shelves/Pod Shelf")->GetComponent<MarketShelf>();
    ASSERT_EQ(shelf->ShelfSlots.size(), 8u);
    EXPECT_EQ(shelf->totalShelvesInMarket, 8);
    // The shelf stands at (−7, 0, −18): front row 1.05 behind it, back row 1.55, 1.3 up.
    const float x[] = {-8.2f, -7.4f, -6.6f, -5.8f};
    for (size_t i = 0; i < 8; ++i) {
      const Object& slot = shelf->ShelfSlots[i]->GetObject();
      EXPECT_EQ(slot.Path(), "Shelves/Pod Shelf/Slots/Slot " + std::to_string(i + 1));
      ExpectVec(slot.GetTransform().Position(), {x[i % 4], 1.3f, i < 4 ? -19.05f : -19.55f}, 1e-5f,
                slot.Name());
      const auto* dimple = slot.GetComponent<engine::MeshRenderer>();
      ASSERT_NE(dimple, nullptr) << slot.Name();
    }
  }
  std::error_code ec;
  fs::remove_all(data, ec);
}

}  // namespace
