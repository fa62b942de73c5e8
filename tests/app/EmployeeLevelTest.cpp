// Employees in the shipped store with the whole unlock chain open and the player standing still.
// Two copies of the employee template placed at the door bring pods and bars by themselves; the
// staff the hire level stands for appear at the staff spawn point and keep the store going for
// ten minutes (pods to the chocolate factory, bars to the bar shelf) while the cashier employee
// serves the customers. Then purchases made with the stations' buttons, a restart on the same
// data folder and a second one: the levels, their effects and the staff come back, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/UIRect.h>

#include "support/ShippedLevelFixture.h"
#include "support/Succeeds.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/kit/MovementDataSO.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/employees/Employee.h"
#include "game/store/factories/Factory.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/upgrades/UpgradeHR.h"
#include "game/store/upgrades/UpgradePlayer.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kWholeChain = 12;        // zones of the shipped chain
constexpr int kStaffStationOpen = 6;   // zones 0 to 5 paid: the staff station is the last opened
constexpr float kTemplateSpeed = 4.f;  // the Employee template's agent speed
constexpr int kTemplateLayers = 3;     // the Employee template's stack height

class EmployeeLevelTest : public ShippedLevelFixture {
 protected:
  EmployeeLevelTest() : ShippedLevelFixture("cs-staff") {}

  engine::Object* Find(const char* path) const {
    return world_->Scenes().GetSceneByName("Level 1")->Find(path);
  }

  // The employees' cocoa factory and the open shelf of what it makes.
  struct CocoaChain {
    const Tillwork::Pickables::PickableCollectorStockpiler* factory = nullptr;
    const MarketShelf* shelf = nullptr;
  };
  CocoaChain CocoaChainOf(const Employee& e) const {
    CocoaChain c;
    const Factory* f = e.chocolateFactory.Get();
    if (!f) return c;
    EXPECT_EQ(f->GetObject().Path(), "Machines/Chocolate Factory");
    c.factory = f->ReturnStockPiler();
    std::vector<MarketShelf*> shelves;
    world_->FindObjectsOfType(shelves);
    for (const MarketShelf* s : shelves)
      if (s->neededPickablePool && s->neededPickablePool == c.factory->_ruleset->OutputPoolerSO)
        c.shelf = s;
    return c;
  }

  std::vector<Employee*> Staff() const {
    std::vector<Employee*> staff;
    world_->FindObjectsOfType<Employee>(staff, true);
    return staff;
  }

  // A tap where the button is drawn, through the input system as a player's finger.
  void Tap(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetObject().ActiveInHierarchy()) << button->GetObject().Path();
    const Vec2 at = button->GetObject().GetComponent<engine::UIRect>()->ScreenRect().Center();
    ASSERT_EQ(engine::Canvas::ButtonAt(*world_, at), button)
        << "the tap lands on " << button->GetObject().Path();
    auto* input = world_->GetSystem<engine::Input>();
    input->Push(engine::PointerEvent::Kind::Down, at);
    world_->Step(kFrame);
    input->Push(engine::PointerEvent::Kind::Up, at);
    world_->Step(kFrame);
  }

  // Puts the player on a station's zone and waits for its panel.
  void StandAt(const char* station) {
    engine::Object* s = Find(station);
    ASSERT_NE(s, nullptr) << station;
    ASSERT_TRUE(s->ActiveInHierarchy()) << station;
    Find("Player")->GetTransform().SetPosition(s->GetTransform().Position());
    Seconds(0.3f);
  }

  // What the purchases leave in a running store.
  struct Standing {
    int hr[3] = {}, player[3] = {};
    size_t employees = 0;
    std::vector<float> employeeSpeeds;
    std::vector<int> employeeLayers;
    float playerSide = 0.f, playerForward = 0.f;
    int playerLayers = 0;
    int money = 0;
    bool operator==(const Standing&) const = default;
    friend void PrintTo(const Standing& s, std::ostream* os) {
      *os << "staff levels " << s.hr[0] << s.hr[1] << s.hr[2] << ", player levels " << s.player[0]
          << s.player[1] << s.player[2] << ", " << s.employees << " employees (speeds";
      for (float v : s.employeeSpeeds) *os << ' ' << v;
      *os << "; layers";
      for (int v : s.employeeLayers) *os << ' ' << v;
      *os << "), player speeds " << s.playerSide << '/' << s.playerForward << ", player layers "
          << s.playerLayers << ", money " << s.money;
    }
  };

  Standing Read() const {
    Standing s;
    const auto* hr = world_->FindObjectOfType<UpgradeHR>();
    const auto* pl = world_->FindObjectOfType<UpgradePlayer>();
    EXPECT_TRUE(hr && hr->Started() && pl && pl->Started());
    if (!hr || !pl) return s;
    for (int i = 0; i < 3; ++i) {
      s.hr[i] = hr->Level(i);
      s.player[i] = pl->Level(i);
    }
    for (const Employee* e : Staff()) {
      s.employeeSpeeds.push_back(e->agent.Get()->speed);
      s.employeeLayers.push_back(
          e->_inventoryManager.Get()->_inventoryVisible._rowColumnHeight.HeightCount);
    }
    s.employees = s.employeeSpeeds.size();
    const auto* movement =
        world_->Assets().Find<Tillwork::DataAssets::MovementDataSO>("PlayerMovement");
    s.playerSide = movement->SideMoveSpeed;
    s.playerForward = movement->ForwardMoveSpeed;
    s.playerLayers = Find("Player")
                         ->GetComponent<Tillwork::InventoryManager>()
                         ->_inventoryVisible._rowColumnHeight.HeightCount;
    s.money = world_->Assets()
                  .Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money")
                  ->RuntimeValue();
    return s;
  }
};

TEST_F(EmployeeLevelTest, TwoEmployeesBringPodsToTheChocolateFactoryAndBarsToTheirShelf) {
  world_->GetPrefs().SetInt(PlayerPrefKeys::UnlockerIndex, kWholeChain);
  ASSERT_NO_FATAL_FAILURE(Load());
  auto* customers = world_->FindObjectOfType<CustomerManager>();
  ASSERT_TRUE(customers && customers->centerPoint.Get());
  const engine::Vec3 door = customers->centerPoint.Get()->GetTransform().Position();
  const engine::Template* staff = world_->Assets().FindTemplate("Employee");
  ASSERT_NE(staff, nullptr);
  std::vector<Employee*> employees;
  for (float dx : {-0.8f, 0.8f}) {
    engine::Object* o = world_->Instantiate(engine::TemplateRef(staff));
    o->GetTransform().SetPosition(door + engine::Vec3(dx, 0, 0));
    employees.push_back(o->GetComponent<Employee>());
  }
  world_->Step(kFrame);
  const CocoaChain chain = CocoaChainOf(*employees[0]);
  ASSERT_TRUE(chain.factory && chain.shelf);
  const Tillwork::Pickables::PickableCollectorStockpiler* cocoa = chain.factory;
  const MarketShelf* barShelf = chain.shelf;

  // The player stands still: every pod and bar moved is an employee's doing.
  size_t podsIn = 0;
  int barsShelved = 0;
  for (int i = 0; i < static_cast<int>(240.f / kFrame) && (podsIn == 0 || barsShelved == 0); ++i) {
    world_->Step(kFrame);
    podsIn = std::max(podsIn, cocoa->_unmodifiedItems.size());
    barsShelved = std::max(barsShelved, barShelf->currentCapacityOfShelf);
  }
  EXPECT_GT(podsIn, 0u) << "no pod reached the chocolate factory";
  EXPECT_GT(barsShelved, 0) << "no bar reached the bar shelf";
}

// The store as it stands when the staff station opens (zones 0 to 5 paid): the pod and bar
// shelves, the chocolate factory, the cashier employee. Everything its customers want is what
// the staff bring.
TEST_F(EmployeeLevelTest, HiredStaffKeepTheStoreGoingForTenMinutesWhileThePlayerStandsStill) {
  engine::Prefs& prefs = world_->GetPrefs();
  prefs.SetInt(PlayerPrefKeys::UnlockerIndex, kStaffStationOpen);
  prefs.SetInt(PlayerPrefKeys::HRupgradeOneLevel, 2);
  prefs.SetInt(PlayerPrefKeys::HRupgradeThreeLevel, 3);

  // The level as Load() opens it, watched frame by frame until the staff appear.
  ASSERT_TRUE(
      cs_test::Succeeds(world_->Scenes().LoadScene(world_->Scenes().BuildList().front().name)));
  for (int i = 0; i < 1200 && Staff().empty(); ++i) world_->Step(kFrame);
  ASSERT_NE(world_->Scenes().GetSceneByName("Level 1"), nullptr);
  const Vec3 spawn = Find("Upgrades/Staff Spawn Point")->GetTransform().Position();
  std::vector<Employee*> staff = Staff();
  ASSERT_EQ(staff.size(), 2u) << "hire level 3 is two employees";
  for (const Employee* e : staff) {
    EXPECT_LT(glm::distance(e->GetTransform().Position(), spawn), 0.2f)
        << "hired at the spawn point";
    EXPECT_FLOAT_EQ(e->agent.Get()->speed, kTemplateSpeed + 1.f) << "staff speed level 2";
  }
  Seconds(0.5f);
  ASSERT_EQ(Staff().size(), 2u);

  CashierManager* cashiers = CashierManager::Instance(*world_);
  ASSERT_TRUE(cashiers && cashiers->Cashier.Get());
  const Cashier& cashier = *cashiers->Cashier.Get();
  EXPECT_TRUE(cashier.cashierAIHasUnlocked);
  const CocoaChain chain = CocoaChainOf(*staff[0]);
  ASSERT_TRUE(chain.factory && chain.shelf);
  const Tillwork::Pickables::PickableCollectorStockpiler* cocoa = chain.factory;
  const MarketShelf* barShelf = chain.shelf;
  EXPECT_EQ(barShelf->GetObject().Path(), "Shelves/Bar Shelf");

  // Ten game minutes with no input: every intake, bar and sale is the staff's doing. Counted as
  // the steps up of the factory's input pile, its output pile and the shelf.
  engine::Object* player = Find("Player");
  const Vec3 playerAt = player->GetTransform().Position();
  const int servedBefore = cashier.servedCustomers;
  const int barsSoldBefore = cashier.soldByKind[1];
  int podsIn = 0, barsMade = 0, barsShelved = 0;
  size_t inputs = cocoa->_unmodifiedItems.size(), outputs = cocoa->spawnedPickables.size();
  int onShelf = barShelf->currentCapacityOfShelf;
  for (int i = 0, n = static_cast<int>(600.f / kFrame); i < n; ++i) {
    world_->Step(kFrame);
    podsIn += cocoa->_unmodifiedItems.size() > inputs;
    barsMade += cocoa->spawnedPickables.size() > outputs;
    barsShelved += barShelf->currentCapacityOfShelf > onShelf;
    inputs = cocoa->_unmodifiedItems.size();
    outputs = cocoa->spawnedPickables.size();
    onShelf = barShelf->currentCapacityOfShelf;
  }
  EXPECT_LT(glm::distance(player->GetTransform().Position(), playerAt), 0.5f)
      << "the player stood still";
  EXPECT_EQ(Staff().size(), 2u);
  EXPECT_GE(podsIn, 5) << "pods reach the chocolate factory";
  EXPECT_GE(barsMade, 5) << "the factory makes bars of them";
  EXPECT_GE(barsShelved + cashier.soldByKind[1] - barsSoldBefore, 5)
      << "bars reach the bar shelf and are sold";
  EXPECT_GE(cashier.servedCustomers - servedBefore, 20)
      << "the cashier employee serves the customers";
  EXPECT_TRUE(cashier.cashierAIHasUnlocked);
}

TEST_F(EmployeeLevelTest, PurchasesThroughTheButtonsAndTheirEffectsComeBackOnceAfterARestart) {
  world_->GetPrefs().SetInt(PlayerPrefKeys::UnlockerIndex, kWholeChain);
  ASSERT_NO_FATAL_FAILURE(Load());
  const Standing fresh = Read();
  EXPECT_EQ(fresh.employees, 0u);
  world_->Assets().Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money")->SetRuntimeValue(
      2000);

  ASSERT_NO_FATAL_FAILURE(StandAt("Upgrades/Staff Station"));
  auto* hr = world_->FindObjectOfType<UpgradeHR>();
  ASSERT_NO_FATAL_FAILURE(Tap(hr->b_upgradeThree.Get()));  // hire: 500
  ASSERT_NO_FATAL_FAILURE(Tap(hr->b_upgradeOne.Get()));    // staff speed: 225
  ASSERT_NO_FATAL_FAILURE(Tap(hr->b_upgradeTwo.Get()));    // staff capacity: 288
  ASSERT_NO_FATAL_FAILURE(StandAt("Upgrades/Player Upgrade Station"));
  auto* pl = world_->FindObjectOfType<UpgradePlayer>();
  ASSERT_NO_FATAL_FAILURE(Tap(pl->b_upgradeOne.Get()));  // player speed: 225
  ASSERT_NO_FATAL_FAILURE(Tap(pl->b_upgradeTwo.Get()));  // player capacity: 360

  Standing bought = Read();
  const Standing expected = [&] {
    Standing s = fresh;
    s.hr[0] = s.hr[1] = s.hr[2] = 2;
    s.player[0] = s.player[1] = 2;
    s.employees = 1;
    s.employeeSpeeds = {kTemplateSpeed + 1.f};
    s.employeeLayers = {kTemplateLayers + 1};
    s.playerSide += 1.f;
    s.playerForward += 1.f;
    s.playerLayers += 1;
    s.money = 2000 - 500 - 225 - 288 - 225 - 360;
    return s;
  }();
  EXPECT_EQ(bought, expected) << "the taps bought each upgrade once";
  EXPECT_EQ(world_->GetPrefs().GetInt(PlayerPrefKeys::HRupgradeThreeLevel), 2);

  // A restart on the same folder, then another: the second start must not add to the first.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("restart " + std::to_string(run));
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_EQ(Read(), expected);
  }
}

}  // namespace
