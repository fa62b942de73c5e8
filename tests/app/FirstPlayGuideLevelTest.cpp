// The first-play guide in the shipped store: nothing before the first touch, then its marker over
// the place of the step at hand and its line on the interface; the zone only once the money
// covers it; and after the first zone is paid, never again, also after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>

#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/spender/Unlocker.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierMoneySpawner.h"
#include "game/store/progression/Arrow.h"
#include "game/store/progression/FirstPlayGuide.h"
#include "game/store/progression/UnlockerManager.h"
#include "game/store/trees/PickableTreeSpawner.h"
#include "support/ShippedLevelFixture.h"

namespace {

class FirstPlayGuideLevelTest : public ShippedLevelFixture {
 protected:
  FirstPlayGuideLevelTest() : ShippedLevelFixture("cs-first-play") {}

  void LoadGuide() {
    ASSERT_NO_FATAL_FAILURE(Load());
    guide = world_->FindObjectOfType<FirstPlayGuide>();
    money = world_->Assets().Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money");
    ASSERT_TRUE(guide && money);
    ASSERT_TRUE(guide->marker && guide->panel && guide->text);
  }
  void FirstTouch() {
    if (GameManager* g = GameManager::Instance(*world_)) g->StartGame();
    if (LevelManager* l = LevelManager::Instance(*world_)) l->StartLevel();
    world_->Step(kFrame);
  }
  engine::Object* Find(const char* path) const {
    return world_->Scenes().GetSceneByName("Level 1")->Find(path);
  }
  [[nodiscard]] bool Showing() const {
    return guide->marker->ActiveInHierarchy() && guide->panel->ActiveInHierarchy();
  }
  [[nodiscard]] bool Hidden() const {
    return !guide->marker->ActiveInHierarchy() && !guide->panel->ActiveInHierarchy();
  }

  FirstPlayGuide* guide = nullptr;
  Tillwork::DataAssets::SaveableRuntimeIntVariable* money = nullptr;
};

TEST_F(FirstPlayGuideLevelTest, PointsAtTheStepAtHandFromTheFirstTouchUntilTheFirstZoneIsPaid) {
  ASSERT_NO_FATAL_FAILURE(LoadGuide());
  Seconds(1.f);
  EXPECT_TRUE(Hidden()) << "shown before the first touch";
  FirstTouch();
  // Let the first trees ripen.
  for (int i = 0; i < 1200 && guide->Step() != FirstPlayStep::PickPods; ++i) world_->Step(kFrame);

  auto* pile = Find("Cashier Counter/Money")->GetComponent<CashierMoneySpawner>();
  ASSERT_NE(pile, nullptr);
  auto* playerPile = Find("Player")->GetComponent<Tillwork::InventoryManager>();
  Tillwork::Pools::PickablePoolerSO* pods = guide->podShelf->neededPickablePool;
  ASSERT_TRUE(playerPile && pods);
  struct SceneCase {
    const char* name;
    int money;
    int moneyItems;  // put on the counter's pile
    int pods;        // put on the player's pile
    FirstPlayStep step;
    const char* target;  // the marker's place
  };
  const std::vector<SceneCase> cases = {
      {"a ripe tree and nothing else", 0, 0, 0, FirstPlayStep::PickPods, nullptr},
      {"one short of the price: not the zone yet", 14, 0, 0, FirstPlayStep::PickPods, nullptr},
      {"a full pile of pods", 0, 0, 6, FirstPlayStep::StockShelf, "Shelves/Pod Shelf"},
      {"money on the counter's pile", 0, 3, 0, FirstPlayStep::TakeMoney,
       "Cashier Counter/Money Zone"},
      {"the money covers the price, money still on the pile", 15, 0, 0, FirstPlayStep::PayZone,
       "Unlock Zones/Zone 0"},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.name);
    money->SetRuntimeValue(c.money);
    pile->SpawnXAmount(c.moneyItems);
    for (int i = 0; i < c.pods; ++i) playerPile->AddPickable(pods->TakeFromPool());
    world_->Step(kFrame);
    ASSERT_EQ(guide->Step(), c.step);
    engine::Object* target = guide->StepTarget();
    ASSERT_NE(target, nullptr);
    if (c.target) {
      EXPECT_EQ(target, Find(c.target));
    } else {
      ASSERT_NE(target->GetComponent<PickableTreeSpawner>(), nullptr);
      EXPECT_GT(target->GetComponent<PickableTreeSpawner>()->PileCount(), 0)
          << "a tree without a pod";
    }
    EXPECT_TRUE(Showing());
    const engine::Vec3 over =
        guide->marker->GetTransform().Position() - target->GetTransform().Position();
    EXPECT_NEAR(over.x, 0.f, 1e-4f);
    EXPECT_NEAR(over.z, 0.f, 1e-4f);
    EXPECT_GT(over.y, 1.f);
    const FirstPlayGuideStep& data = c.step == FirstPlayStep::PickPods     ? guide->PickPods
                                     : c.step == FirstPlayStep::StockShelf ? guide->StockShelf
                                     : c.step == FirstPlayStep::TakeMoney  ? guide->TakeMoney
                                                                           : guide->PayZone;
    EXPECT_FALSE(data.Text.empty());
    EXPECT_EQ(guide->text->Text(), data.Text);
    // The chain's own arrow keeps pointing at its zone.
    EXPECT_EQ(UnlockerManager::Instance(*world_)->Arrow->target.Get(), Find("Unlock Zones/Zone 0"));
  }

  // Paying the first zone ends the guide for good.
  Find("Player")->GetTransform().SetPosition(
      Find("Unlock Zones/Zone 0")->GetTransform().Position());
  for (int i = 0; i < 600 && UnlockerManager::Instance(*world_)->unlockIndex == 0; ++i)
    world_->Step(kFrame);
  ASSERT_EQ(UnlockerManager::Instance(*world_)->unlockIndex, 1);
  world_->Step(kFrame);
  EXPECT_TRUE(guide->IsDone());
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(world_->GetPrefs().GetInt(FirstPlayGuide::kDoneKey, 0), 1);
  money->SetRuntimeValue(15);
  Seconds(3.f);
  EXPECT_TRUE(Hidden());

  Restart();
  ASSERT_NO_FATAL_FAILURE(LoadGuide());
  FirstTouch();
  Seconds(2.f);
  EXPECT_TRUE(guide->IsDone());
  EXPECT_TRUE(Hidden());
}

// The guide's end is its own preference: with it set and the chain back at zone 0 (the chain's
// key lost), a restart shows no guide.
TEST_F(FirstPlayGuideLevelTest, TheEndIsKeptInThePreferences) {
  world_->GetPrefs().SetInt(FirstPlayGuide::kDoneKey, 1);
  Restart();
  ASSERT_NO_FATAL_FAILURE(LoadGuide());
  FirstTouch();
  Seconds(10.f);
  EXPECT_EQ(UnlockerManager::Instance(*world_)->unlockIndex, 0);
  EXPECT_TRUE(Hidden());
}

// The hint that asks for 15 while the player has 3 now gets an answer on the zone itself: the
// frame the player stands on it, its price shows the 12 missing, and nothing is paid.
TEST_F(FirstPlayGuideLevelTest, TheFirstZoneAnswersAPlayerShortOfItsPrice) {
  ASSERT_NO_FATAL_FAILURE(LoadGuide());
  FirstTouch();
  auto* zone = Find("Unlock Zones/Zone 0")->GetComponent<Tillwork::Unlocker>();
  auto* price = Find("Unlock Zones/Zone 0/Price")->GetComponent<engine::Label>();
  ASSERT_TRUE(zone && price);
  money->SetRuntimeValue(3);
  Find("Player")->GetTransform().SetPosition(zone->GetTransform().Position());
  int frames = 0;
  while (zone->ShownShortfall() == 0 && ++frames < 30) world_->Step(kFrame);
  EXPECT_EQ(zone->ShownShortfall(), 12);
  EXPECT_EQ(price->Text(), "-12");
  Seconds(zone->_shortSeconds + 0.1f);
  EXPECT_EQ(price->Text(), "15");
  EXPECT_EQ(money->RuntimeValue(), 3);
}

}  // namespace
