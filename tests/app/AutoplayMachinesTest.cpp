// The built-in player with the production chain, in-process on a copy of the shipped store whose
// chocolate factory and chocolate bar shelf stand open from the start: it brings pods to the
// factory and the bars to their shelf, and goes to the trash bin only with what cannot be placed
// anywhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <engine/Object.h>
#include <engine/Project.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/World.h>
#include <engine/physics/PhysicsWorld.h>

#include "AutoPlayer.h"
#include "game/GameSetup.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/props/TrashCollector.h"
#include "support/TestFiles.h"
#include "support/Succeeds.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Tillwork::Pickables::PickableCollectorStockpiler;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kFrame = 1.f / 60.f;  // seconds

// The scene as shipped, with the chocolate factory and the bar shelf open from the start (the
// trash bin is open anyway) and nothing else of the chain.
void OpenFactoryAndShelf(const fs::path& level) {
  Json scene = Json::parse(cs_test::Slurp(level));
  int opened = 0;
  for (Json& group : scene["objects"])
    if (group.contains("children"))
      for (Json& o : group["children"])
        if ((group["name"] == "Machines" && o["name"] == "Chocolate Factory") ||
            (group["name"] == "Shelves" && o["name"] == "Bar Shelf")) {
          o["active"] = true;
          ++opened;
        }
  ASSERT_EQ(opened, 2) << "the level has its chocolate factory and bar shelf";
  cs_test::Spill(level, scene.dump(2));
}

class AutoplayMachinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cs-autoplay-machines-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::copy(fs::path(CS_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
    OpenFactoryAndShelf(dir_ / "assets" / "scenes" / "Level 1.json");
    if (HasFatalFailure()) return;
    fs::create_directories(dir_ / "data");
    world = std::make_unique<engine::World>(engine::WorldConfig{3, dir_ / "data", dir_ / "assets"});
    SetUpGameWorld(*world);
    const fs::path assets = dir_ / "assets";
    ASSERT_TRUE(
        cs_test::Succeeds(engine::PhysicsWorld::Of(*world).LoadSettings(assets / "physics.json")));
    ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(*world, assets)));
    ASSERT_TRUE(
        cs_test::Succeeds(world->Scenes().LoadScene(world->Scenes().BuildList().front().name)));
    for (int i = 0; i < 600 && !world->Scenes().GetSceneByName("Level 1"); ++i) world->Step(kFrame);
    level = world->Scenes().GetSceneByName("Level 1");
    ASSERT_NE(level, nullptr);
    world->Step(kFrame);
    player = std::make_unique<AutoPlayer>(*world);
    factory = Find<PickableCollectorStockpiler>("Machines/Chocolate Factory");
    barShelf = Find<MarketShelf>("Shelves/Bar Shelf");
    podShelf = Find<MarketShelf>("Shelves/Pod Shelf");
    bin = Find<TrashCollector>("Props/Trash Bin");
    ASSERT_TRUE(factory && barShelf && podShelf && bin);
    inventory = Find<Tillwork::InventoryManager>("Player");
    ASSERT_NE(inventory, nullptr);
    barPool = factory->_ruleset->OutputPoolerSO;
  }
  void TearDown() override {
    player.reset();
    if (world) world->Scenes().UnloadAll();
    world.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  template <class T>
  T* Find(const std::string& path) {
    engine::Object* o = level->Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // One frame as the program plays it; counts the frames the player was after the bin.
  void Frame() {
    player->Tick();
    world->Step(kFrame);
    const AutoPlayer::Intent intent = player->CurrentIntent();
    if (intent.kind == "trash") ++trashFrames;
    if (intent.kind == "machine" && intent.target == factory) ++factoryFrames;
    if (intent.kind == "shelf" && intent.target == barShelf) ++barShelfFrames;
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kFrame); i < n; ++i) Frame();
  }

  // Puts `n` bars on the player's back, as an output zone would.
  void GiveBars(int n) {
    for (int i = 0; i < n; ++i)
      if (Tillwork::Pickables::Pickable* bar = barPool->TakeFromPool()) inventory->AddPickable(bar);
  }

  fs::path dir_;
  std::unique_ptr<engine::World> world;
  engine::Scene* level = nullptr;
  std::unique_ptr<AutoPlayer> player;
  PickableCollectorStockpiler* factory = nullptr;
  MarketShelf* barShelf = nullptr;
  MarketShelf* podShelf = nullptr;
  TrashCollector* bin = nullptr;
  Tillwork::InventoryManager* inventory = nullptr;
  PickablePoolerSO* barPool = nullptr;
  int trashFrames = 0;
  int factoryFrames = 0;
  int barShelfFrames = 0;
};

// Pods from the trees go into the factory; its bars come out, are fetched from the output zone
// and taken to the bar shelf, where customers buy them (a bar reaches a customer only from
// there). Everything carried had a place: no bin.
TEST_F(AutoplayMachinesTest, PodsGoToTheFactoryAndItsBarsReachTheirShelf) {
  Seconds(240.f);
  EXPECT_GT(factoryFrames, 0) << "the player went to the factory's intake";
  EXPECT_GT(barShelfFrames, 0) << "and to the bar shelf";
  const Cashier* cashier = CashierManager::StoreCashier(*world);
  ASSERT_NE(cashier, nullptr);
  EXPECT_GT(cashier->soldByKind[1], 0) << "customers paid for bars";
  EXPECT_GT(cashier->soldByKind[0], 0) << "and for pods still";
  EXPECT_EQ(trashFrames, 0);
}

// Bars on the back while the bar shelf is open with room, full, or closed.
TEST_F(AutoplayMachinesTest, TheBinIsUsedOnlyWhenNothingCarriedCanBePlaced) {
  struct Case {
    const char* what;
    int bars;        // given to the player
    bool shelfOpen;  // the bar shelf's object active
    bool shelfFull;  // kept full all along
    bool binned;     // the player goes to the bin
  };
  const Case cases[] = {
      {"the shelf has room: they go there", 3, true, false, false},
      {"the shelf is full and the back is not: they are kept", 3, true, true, false},
      {"the shelf is closed and no machine takes bars: the bin", 3, false, false, true},
  };
  Seconds(5.f);  // the level is up and the first touch is made
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    barShelf->GetObject().SetActive(k.shelfOpen);
    GiveBars(k.bars);
    trashFrames = 0;
    bool gone = false;
    for (int i = 0; i < static_cast<int>(120.f / kFrame) && !gone; ++i) {
      if (k.shelfFull)
        while (barShelf->CanPlaceInMarket()) {
          Tillwork::Pickables::Pickable* bar = barPool->TakeFromPool();
          if (!bar) break;
          ++barShelf->currentCapacityOfShelf;
          barShelf->OnJump(*bar);
        }
      Frame();
      gone = !inventory->ContainsPickable(barPool);
    }
    EXPECT_EQ(trashFrames > 0, k.binned);
    EXPECT_EQ(gone, !k.shelfFull) << "delivered or thrown away";
    // Start the next case empty-handed (pods picked meanwhile too).
    barShelf->GetObject().SetActive(true);
    for (PickablePoolerSO* pool : {barPool, podShelf->pickableToSend})
      for (Tillwork::Pickables::Pickable* item = nullptr;
           inventory->TakePickable(pool, item) && item;)
        pool->PutBackToPool(item);
    ASSERT_TRUE(inventory->IsInventoryEmpty());
  }
}

}  // namespace
