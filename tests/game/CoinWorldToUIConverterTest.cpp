// Coins on the interface: money coins fly to the money counter, whose number counts up as they
// land and ends at the money's value whatever happens on the way (no clone to be had, a scene
// load, money spent meanwhile); the icon punches; gem coins land without counting again (the gem
// was counted when taken); and the shipped interface sends a coin for each money item the player
// takes.
#include "game/base/ui/CoinWorldToUIConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/ui/Camera.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/UIRect.h>

#include "game/GameSetup.h"
#include "game/base/EventManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/base/pooling/PoolingSystem.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/counters/ResourceUI.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "support/ShippedLevelFixture.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::ResourceUI;
using Tillwork::DataAssets::RuntimeResourceUIVariable;
using Tillwork::DataAssets::SaveableRuntimeIntVariable;
// Forty of these frames make 0.667 s, so a flight started just before a loop of that length has
// landed when it ends, and half the loop, 0.33 s, falls in mid-flight.
constexpr float kFrame = 1.f / 60.f;
constexpr int kFlightFrames = 40;  // a little over the 0.65 s flight

// A camera over the floor, a screen-space canvas with a money counter, the keyed pool with a
// coin image, and the converter.
class CoinFlightTest : public ::testing::Test {
 protected:
  CoinFlightTest() {
    SetUpGameWorld(world);
    // The money and counter assets are created before the components that are handed pointers to
    // them further down.
    money = &world.Assets().Add<SaveableRuntimeIntVariable>("Money");
    counterUI = &world.Assets().Add<RuntimeResourceUIVariable>("MoneyCounterUI");
    world.Assets().AddTemplate("CoinImage", engine::Json::parse(R"({
      "name": "CoinImage", "components": [{"type": "UIRect", "sizeDelta": [30, 30]}]})"));

    Object* managers = world.CreateObject("Managers");
    managers->AddComponent<Managers>();
    scenes = managers->AddComponent<SceneController>();

    // The camera looks down at the floor from behind, so a world point such as (1, 1, 2) has a
    // screen position for a coin to start from.
    Object* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->GetTransform().SetPosition(Vec3(0.f, 12.f, -10.f));
    cam->GetTransform().SetEulerAngles(Vec3(50.f, 0.f, 0.f));

    Object* canvasObject = world.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
    // One icon plays two parts: the counter scales it as its image, and MakePool gives it to the
    // converter as the target for gems.
    icon = world.CreateObject("Coin Icon", canvasObject);
    auto* rect = icon->AddComponent<engine::UIRect>();
    rect->SetAnchors(engine::Vec2(0.f, 1.f));
    rect->SetStoredAnchoredPosition(engine::Vec2(52.f, -52.f));
    Object* counterObject = world.CreateObject("MoneyCounter", canvasObject);
    counterObject->SetActive(false);  // set up first, as a scene file does
    counterObject->AddComponent<engine::UIRect>();
    label = counterObject->AddComponent<engine::Label>();
    counter = counterObject->AddComponent<ResourceUI>();
    counter->ResourceImageScalable = icon;
    counter->_runtimeResourceUIVariable = counterUI;
    counter->_resource = money;
    counter->_valueText = label;
    counterObject->SetActive(true);
    world.Step(kFrame);
  }

  // The pool (one coin record) and the converter, in their first frame.
  void MakePool(int coins, bool grow) {
    Object* o = world.CreateObject("PoolingSystem");
    // The object stays inactive until the record and the converter's fields are filled in, so
    // neither component comes up half configured.
    o->SetActive(false);
    pool = o->AddComponent<PoolingSystem>();
    SourceObjects record;
    record.ID = "CoinImage";
    record.SourcePrefab = engine::TemplateRef(world.Assets().FindTemplate("CoinImage"));
    // With growth off this number is also the ceiling: four coins for nine arrivals leave five
    // without a flight.
    record.MinNumberOfObject = coins;
    record.AllowGrow = grow;
    pool->SourceObjects.push_back(record);
    // The converter sits on the pool's own object, so destroying that one object removes both,
    // which lets a test build a fresh pair for each case.
    converter = o->AddComponent<CoinWorldToUIConverter>();
    converter->GemImageTarget = icon;
    converter->Canvas = canvas;
    converter->_moneyCounter = counterUI;
    o->SetActive(true);
    world.Step(kFrame);
  }

  // One money item reaching the player, as the player's money store reports it.
  void MoneyArrives() {
    // The value rises before the event is sent, so the flight is for money already counted. From
    // 5, one arrival makes the money 6 while the counter still shows 5 until the coin lands.
    money->SetRuntimeValue(money->RuntimeValue() + 1);
    counterUI->ResourceArrived.Invoke(Vec3(1.f, 1.f, 2.f));
  }

  // Counts clones that still exist and are inactive. A destroyed clone and one still flying both
  // fall short of the list's size, so comparing the two numbers catches either kind of loss.
  [[nodiscard]] int FreeClones() const {
    int n = 0;
    for (const auto& c : pool->SourceObjects[0].clones)
      n += c.Get() && !c->ActiveInHierarchy() ? 1 : 0;
    return n;
  }

  engine::World world;
  SaveableRuntimeIntVariable* money = nullptr;
  RuntimeResourceUIVariable* counterUI = nullptr;
  SceneController* scenes = nullptr;
  engine::Canvas* canvas = nullptr;
  Object* icon = nullptr;
  engine::Label* label = nullptr;
  ResourceUI* counter = nullptr;
  PoolingSystem* pool = nullptr;
  CoinWorldToUIConverter* converter = nullptr;
};

// Each case starts from 5 and follows one rule: the number shown is the money less the coins in
// the air. With four coins, no growth and nine arrivals, the money is 14 at once, the counter
// shows 10, and it reaches 14 when the four land.
TEST_F(CoinFlightTest, TheNumberReachesTheMoneyWhenTheLastCoinLandsAndNoCoinIsLost) {
  struct Case {
    const char* name;
    int poolCoins;
    bool grow;
    int coins;         // money items arriving in one frame
    bool sceneLoad;    // a scene starts loading halfway
    int spentHalfway;  // money spent halfway
    int inAirAtStart;  // flights started
  };
  const std::vector<Case> cases = {
      {"one coin", 30, true, 1, false, 0, 1},
      {"ten in one frame", 30, true, 10, false, 0, 10},
      {"more than the pool holds: it grows", 4, true, 12, false, 0, 12},
      {"more than the pool holds, no growth: the rest count at once", 4, false, 9, false, 0, 4},
      {"a scene load takes the coins back halfway", 30, true, 10, true, 0, 10},
      {"money spent while coins fly", 30, true, 10, false, 6, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The money asset outlives each case, so it is put back to 5 while no coin is flying.
    money->SetRuntimeValue(5);
    MakePool(c.poolCoins, c.grow);
    EXPECT_EQ(label->Text(), "5");
    // No frame runs between arrivals, so no coin can land and be used again; the pool has to meet
    // the whole demand at once.
    for (int i = 0; i < c.coins; ++i) MoneyArrives();
    EXPECT_EQ(money->RuntimeValue(), 5 + c.coins) << "counted when the items arrived";
    EXPECT_EQ(converter->FlightsInAir(), c.inAirAtStart);
    EXPECT_EQ(counter->ShownValue(), 5 + c.coins - c.inAirAtStart)
        << "coins in the air are held back";
    for (int i = 0; i < kFlightFrames / 2; ++i) world.Step(kFrame);
    if (c.sceneLoad) scenes->OnSceneStartedLoading.Invoke();
    if (c.spentHalfway) money->SetRuntimeValue(money->RuntimeValue() - c.spentHalfway);
    // Spending 6 of 15 leaves 9 while ten coins may still be out; the counter must not show more
    // than those 9 at that moment.
    EXPECT_LE(counter->ShownValue(), money->RuntimeValue());
    // A full flight's worth of frames follows the first half, one second in all, so coins that
    // were not called back have landed too.
    for (int i = 0; i < kFlightFrames; ++i) world.Step(kFrame);
    EXPECT_EQ(converter->FlightsInAir(), 0);
    EXPECT_EQ(counter->InFlight(), 0);
    EXPECT_EQ(label->Text(), std::to_string(5 + c.coins - c.spentHalfway));
    // The comparison uses the list's present size, not the case's starting count, because a
    // growing pool ends with more clones than it began with.
    EXPECT_EQ(FreeClones(), static_cast<int>(pool->SourceObjects[0].clones.size()))
        << "every coin back in the pool";
    world.Destroy(&pool->GetObject());
    world.Step(kFrame);
  }
}

// Arrivals fall on frames 0, 6 and so on to 54. Since flights take equally long, landings keep
// that spacing and no frame should add more than one.
TEST_F(CoinFlightTest, CoinsSetOffOneByOneCountUpOneByOneAtTheCounter) {
  money->SetRuntimeValue(0);
  MakePool(30, true);
  const Vec3 target = icon->GetTransform().Position();
  std::vector<int> shown;
  for (int frame = 0; frame < 120; ++frame) {
    if (frame % 6 == 0 && frame < 60) MoneyArrives();  // ten items, one every tenth of a second
    world.Step(kFrame);
    // The sample is taken after the step, so entry 35 is the state after 36 frames, 0.6 s, just
    // short of the first landing. The last coin leaves at frame 54 and lands near frame 93, well
    // within the 120.
    shown.push_back(counter->ShownValue());
  }
  for (size_t i = 1; i < shown.size(); ++i) {
    const int step = shown[i] - shown[i - 1];
    EXPECT_TRUE(step == 0 || step == 1) << "frame " << i << ": one coin at a time";
  }
  EXPECT_EQ(shown[35], 0) << "the first coin is still on its way after 0.6 s";
  EXPECT_EQ(shown.back(), 10);
  // Stragglers are reported without stopping the test, so each coin still out gets its own line
  // with its position.
  for (const auto& c : pool->SourceObjects[0].clones) {
    if (!c->ActiveInHierarchy()) continue;
    ADD_FAILURE() << "a coin is still out at " << c->GetTransform().Position().x << " (counter at "
                  << target.x << ")";
  }
}

TEST_F(CoinFlightTest, ACoinStartsWhereTheItemShowsAndEndsOnTheIconWhichPunches) {
  money->SetRuntimeValue(0);
  // A pool of one that cannot grow makes the first clone the coin that flies, so the test can
  // follow it by index.
  MakePool(1, false);
  const Vec3 world3(1.f, 1.f, 2.f);
  const Vec3 screen = engine::Camera::Main(world)->WorldToScreenPoint(world3);
  MoneyArrives();
  // No frame has run since the arrival, so the position read here is the starting point, before
  // any movement.
  const Object* coin = pool->SourceObjects[0].clones[0].Get();
  EXPECT_NEAR(coin->GetTransform().Position().x, screen.x, 0.5f);
  EXPECT_NEAR(coin->GetTransform().Position().y, screen.y, 0.5f);
  EXPECT_EQ(coin->Parent(), icon) << "drawn with the counter";
  // The resting scale is read before the coin lands; afterwards the punch would already have
  // altered it.
  const Vec3 iconScale = icon->GetTransform().LocalScale();
  float largest = 0.f;
  // Sixty frames are one second: 0.65 s of flight and about a third of a second for the punch to
  // rise and die away.
  for (int i = 0; i < kFlightFrames + 20; ++i) {
    world.Step(kFrame);
    largest = std::max(largest, icon->GetTransform().LocalScale().x);
  }
  EXPECT_GT(largest, iconScale.x * 1.2f) << "the icon punched";
  EXPECT_NEAR(icon->GetTransform().LocalScale().x, iconScale.x, 1e-4f) << "and settled";
  // The coin flew as a child of the icon and must be handed back to the pool's object, or it would
  // stay tied to the interface.
  EXPECT_EQ(coin->Parent(), &pool->GetObject());
}

// The gems' coins were counted when the gems were taken: the flights add nothing on landing.
TEST_F(CoinFlightTest, TenGemFlightsAllLandAndLeaveTheCoinPreferenceAsTheCollectablesLeftIt) {
  // Ten flights from four coins make the pool grow here as well.
  MakePool(4, true);
  // Starting from 3 rather than zero shows both errors: a landing that adds to the preference and
  // one that resets it.
  world.GetPrefs().SetInt("Coin", 3);
  int done = 0;
  for (int i = 0; i < 10; ++i)
    EventManager::OnGemCollected.Invoke(Vec3(0.f, 0.f, float(i)), [&] { ++done; });
  EXPECT_EQ(done, 0) << "nothing before the coins land";
  for (int i = 0; i < kFlightFrames; ++i) world.Step(kFrame);
  EXPECT_EQ(world.GetPrefs().GetInt("Coin"), 3);
  EXPECT_EQ(done, 10);
  EXPECT_EQ(counter->ShownValue(), money->RuntimeValue()) << "gems leave the money counter alone";
}

// Runs against the loaded level, where the pool, counter and money are found by asset name instead
// of being built by hand.
class ShippedCoinFlightTest : public ShippedLevelFixture {
 protected:
  ShippedCoinFlightTest() : ShippedLevelFixture("coin-flight") {}
};

TEST_F(ShippedCoinFlightTest, MoneyThePlayerTakesFliesToTheCounterOnTheInterface) {
  Load();
  auto* pool = world_->Assets().Find<Tillwork::Pools::PickablePoolerSO>("MoneyPool");
  ASSERT_NE(pool, nullptr);
  auto* counterUI = world_->Assets().Find<RuntimeResourceUIVariable>("MoneyCounterUI");
  ASSERT_NE(counterUI, nullptr);
  ResourceUI* counter = counterUI->RuntimeValue();
  ASSERT_NE(counter, nullptr) << "the interface's counter registered itself";
  auto* money = world_->Assets().Find<SaveableRuntimeIntVariable>("Money");
  Tillwork::InventoryManager* player = nullptr;
  std::vector<Tillwork::InventoryManager*> carriers;
  world_->FindObjectsOfType(carriers);
  // Several objects may carry an inventory, so the tag picks out the player's.
  for (auto* c : carriers)
    if (c->GetObject().CompareTag("Player")) player = c;
  ASSERT_NE(player, nullptr);
  // The level's starting money is not assumed; the later checks are relative to this amount.
  const int before = money->RuntimeValue();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(player->CanTakePickable(pool));
    player->AddPickable(pool->TakeFromPool());
  }
  // Still in the same frame, all three items are already counted as money while their coins are
  // only setting off.
  EXPECT_EQ(money->RuntimeValue(), before + 3);
  EXPECT_EQ(counter->InFlight(), 3);
  // One second outlasts the flight, so the label must have caught up with the money.
  Seconds(1.f);
  EXPECT_EQ(counter->InFlight(), 0);
  EXPECT_EQ(counter->_valueText->Text(), std::to_string(before + 3));
}

}  // namespace
