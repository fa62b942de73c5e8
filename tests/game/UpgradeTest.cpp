// The upgrade stations: the price table and its labels, who can pay, the top level, effects set
// from the loaded values (so that a restart or a second application changes nothing), hires,
// the save order around a kill, the zone that keeps its panel open while anyone is inside, and
// presses on the panel's buttons, by hand and from a pointer script, that never steer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/FileIO.h>
#include <engine/Label.h>
#include <engine/Prefs.h>
#include <engine/SceneBuilder.h>
#include <engine/World.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/AudioMixSink.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/SilentAudioBackend.h>
#include <engine/input/Input.h>
#include <engine/input/PointerScript.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/CapsuleCollider.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/CanvasGroup.h>
#include <engine/ui/Image.h>
#include <engine/ui/UIRect.h>

#include "game/GameSetup.h"
#include "game/base/InputManager.h"
#include "game/base/pooling/PoolingSystem.h"
#include "game/base/OnScreenJoystick.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/MovementDataSO.h"
#include "game/kit/SaveManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/UIJoystick.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/PickableData.h"
#include <engine/navigation/NavMeshAgent.h>

#include "game/store/employees/Employee.h"
#include "game/store/upgrades/UpgradeHR.h"
#include "game/store/upgrades/UpgradePlayer.h"
#include "game/store/upgrades/Upgrader.h"

namespace {

using engine::PointerEvent;
using engine::Vec2;
using Tillwork::InventoryManager;
using Tillwork::DataAssets::MovementDataSO;
using Tillwork::DataAssets::SaveableRuntimeIntVariable;
using Tillwork::Pickables::PickableData;

// Worlds here advance only when a test steps them, one frame of this length at a time. A check
// made without a step in between therefore tests what happened inside the call itself, and some
// tests rely on that.
constexpr float kFrame = 1.f / 60.f;  // seconds
// Both movement assets start each Build from this speed, and the speed upgrade adds 1 for each
// level above the first, so level 3 gives 5 + 2 = 7.
constexpr float kSpeed = 5.f;         // the movement data's loaded speeds
constexpr int kHeight = 3;            // the player's stack height as the level builds it
constexpr int kSellValue = 6;         // the product's loaded sell value

// Each price is level × base × factor, cut to a whole number: staff capacity from level 2 costs 2
// × 180 × 1.6 = 576. The staff rows hold two prices because those upgrades end at level 3; the
// player rows hold four because they end at level 5.
TEST(UpgradePriceTest, LevelTimesBaseTimesFactorInSinglePrecisionTruncated) {
  struct Case {
    const char* name;
    int base;
    float factor;
    std::vector<int> prices;  // from level 1, 2, ...
  };
  const Case cases[] = {
      {"staff speed", 150, 1.5f, {225, 450}},
      {"staff capacity", 180, 1.6f, {288, 576}},
      {"hire", 250, 2.f, {500, 1000}},
      {"player speed", 150, 1.5f, {225, 450, 675, 900}},
      {"player capacity", 225, 1.6f, {360, 720, 1080, 1440}},
      {"profits", 250, 2.f, {500, 1000, 1500, 2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Index 0 holds the price paid to leave level 1, hence the + 1.
    for (size_t i = 0; i < c.prices.size(); ++i)
      EXPECT_EQ(UpgradePrice(static_cast<int>(i) + 1, c.base, c.factor), c.prices[i])
          << "from level " << i + 1;
  }
}

// Three buttons under one screen-space canvas, each with name, level and price labels and a
// group that fades it.
struct Panel {
  // The same index in each array belongs to the same button. MakeStation fills all of them again
  // on every Build, so pointers copied out of a Panel before a Build must not be used after it.
  engine::Object* root = nullptr;
  engine::Button* buttons[3] = {};
  engine::Label* prices[3] = {};
  engine::Label* names[3] = {};
  engine::Label* levels[3] = {};
};

// A level with money, the player (movement data, a stack 1 × 1 × 3), one product, both stations
// with their panels and zones, and an employee template with its spawn point.
class UpgradeTest : public ::testing::Test {
 protected:
  // Each test starts with a world already built and stepped once. A test that needs stored levels
  // sets storedLevels and calls Build again, which stands for a restart of the game.
  UpgradeTest() { Build(); }

  // Replaces the world and every pointer into it. Without a data folder there is no SaveManager,
  // so money starts afresh and only storedLevels carries anything over. The new world is
  // constructed before the assignment destroys the old one, which matters when both would use the
  // same folder; see Run in the kill test.
  void Build(const std::filesystem::path& dataDir = {}) {
    world = std::make_unique<engine::World>(engine::WorldConfig{0, dataDir, {}});
    SetUpGameWorld(*world);
    world->Scenes().SetActiveScene(world->Scenes().CreateScene("Level").Handle());
    money = &world->Assets().Add<SaveableRuntimeIntVariable>("Money");
    // The id is the same in every Build, so the variable keeps its identity across a restart.
    money->_guid = "money-guid";
    playerSpeeds = &world->Assets().Add<MovementDataSO>("PlayerMovement");
    playerSpeeds->SideMoveSpeed = playerSpeeds->ForwardMoveSpeed = kSpeed;
    // Staff and player have separate movement data, so a purchase at one station can be told apart
    // from one at the other.
    staffSpeeds = &world->Assets().Add<MovementDataSO>("StaffMovement");
    staffSpeeds->SideMoveSpeed = staffSpeeds->ForwardMoveSpeed = kSpeed;
    product = &world->Assets().Add<PickableData>("BarData");
    product->SellValue = kSellValue;
    // A worker with an agent of speed 4 and a stack of 3, for the staff levels to act on.
    employeeTemplate = &world->Assets().AddTemplate(
        "Staff", engine::Json::parse(R"({"name": "Staff", "components": [
        {"type": "CapsuleCollider"},
        {"type": "NavMeshAgent", "speed": 4},
        {"type": "InventoryManager", "_inventoryVisible": {"_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 3}}},
        {"type": "Employee", "agent": "Staff", "_inventoryManager": "Staff"}]})"));
    // Written before the stations exist, so that the levels are already there when the stations
    // start.
    for (const auto& [key, level] : storedLevels) world->GetPrefs().SetInt(key, level);
    if (!dataDir.empty()) {
      engine::Object* m = world->CreateObject("SaveManager");
      // Inactive until its list is filled, so that the component never becomes active without the
      // money variable. The player and both stations are set up in the same order for the same
      // reason.
      m->SetActive(false);
      m->AddComponent<Tillwork::SaveManager>()->_saveables = {money};
      m->SetActive(true);
    }

    engine::Object* p = world->CreateObject("Player");
    p->SetActive(false);
    playerCollider = p->AddComponent<engine::CapsuleCollider>();
    player = p->AddComponent<InventoryManager>();
    player->_arcadeIdleMover = p->AddComponent<Tillwork::ArcadeIdleMover>();
    player->_inventoryVisible._rowColumnHeight.RowCount = 1;
    player->_inventoryVisible._rowColumnHeight.ColumnCount = 1;
    // Set before activation because this is the height that capacity levels are added to: level 2
    // must give 3 + 1 = 4.
    player->_inventoryVisible._rowColumnHeight.HeightCount = kHeight;
    p->SetActive(true);

    playerStation = MakeStation<UpgradePlayer>("Player Station", playerPanel);
    playerStation->_movementDataSo = playerSpeeds;
    playerStation->_inventoryManager = player;
    playerStation->IncomeDatas = {product};
    // MakeStation hands the station back inactive. The fields that differ between the two stations
    // have to be set before this line.
    playerStation->GetObject().SetActive(true);

    spawn = world->CreateObject("Spawn");
    // Away from the origin, so that an employee left at a default position would fail the hire
    // test.
    spawn->GetTransform().SetPosition({4, 0, 2});
    staffStation = MakeStation<UpgradeHR>("Staff Station", staffPanel);
    staffStation->_movementDataSo = staffSpeeds;
    staffStation->Employee = engine::TemplateRef(employeeTemplate);
    staffStation->EmployeeSpawnPosition = spawn;
    staffStation->GetObject().SetActive(true);
    // One frame, so that both stations have started, filled their labels and applied the stored
    // levels before a test looks at them.
    world->Step(kFrame);
  }

  // Builds what both stations share: a trigger zone, a panel with three buttons, and the wiring
  // between them. T needs the money, button and label fields set below. The returned station is
  // still inactive; the caller fills in the rest and activates it.
  template <class T>
  T* MakeStation(const std::string& name, Panel& panel) {
    engine::Object* o = world->CreateObject(name);
    o->SetActive(false);
    o->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    // The panel is a child of the station, but opening and closing it is left to the Upgrader,
    // which gets it as CanvasToOpen.
    panel.root = world->CreateObject("Panel", o);
    panel.root->AddComponent<engine::Canvas>();
    for (int i = 0; i < 3; ++i) {
      engine::Object* b = world->CreateObject("Button " + std::to_string(i), panel.root);
      auto* rect = b->AddComponent<engine::UIRect>();
      rect->SetAnchors({0.5f, 0.f});
      // The buttons sit at 150, 280 and 410 and are 110 high, which leaves 20 between neighbours,
      // so a press at the centre of one cannot touch another.
      rect->SetStoredAnchoredPosition({0.f, 150.f + 130.f * static_cast<float>(i)});
      rect->SetSizeDelta({400.f, 110.f});
      b->AddComponent<engine::Image>();
      // The fade of a button that cannot buy is read from this group's alpha.
      b->AddComponent<engine::CanvasGroup>();
      panel.buttons[i] = b->AddComponent<engine::Button>();
      panel.prices[i] = world->CreateObject("Price", b)->AddComponent<engine::Label>();
      panel.names[i] = world->CreateObject("Name", b)->AddComponent<engine::Label>();
      panel.levels[i] = world->CreateObject("Level", b)->AddComponent<engine::Label>();
    }
    auto* zone = o->AddComponent<Upgrader>();
    zone->CanvasToOpen = panel.root;
    T* s = o->AddComponent<T>();
    s->money = money;
    s->b_upgradeOne = panel.buttons[0];
    s->b_upgradeTwo = panel.buttons[1];
    s->b_upgradeThree = panel.buttons[2];
    s->t_upgradeOneCost = panel.prices[0];
    s->t_upgradeTwoCost = panel.prices[1];
    s->t_upgradeThreeCost = panel.prices[2];
    s->t_upgradeOneName = panel.names[0];
    s->t_upgradeTwoName = panel.names[1];
    s->t_upgradeThreeName = panel.names[2];
    s->t_upgradeOneLevel = panel.levels[0];
    s->t_upgradeTwoLevel = panel.levels[1];
    s->t_upgradeThreeLevel = panel.levels[2];
    return s;
  }

  // The label texts in button order, compared as text because a price can also read MAX.
  [[nodiscard]] static std::vector<std::string> Prices(const Panel& p) {
    return {p.prices[0]->Text(), p.prices[1]->Text(), p.prices[2]->Text()};
  }
  // Counts employees by their capsule colliders, which works only while the player has the one
  // other capsule; the zones use boxes. A test that adds another capsule by hand must not use this
  // count.
  [[nodiscard]] size_t StaffCount() const {
    std::vector<engine::CapsuleCollider*> found;
    world->FindObjectsOfType<engine::CapsuleCollider>(found);
    return found.size() - 1;  // the player has one
  }
  // Reads through the player pointer, so a test that points it at another inventory gets that
  // one's height.
  [[nodiscard]] int Height() const {
    return player->_inventoryVisible._rowColumnHeight.HeightCount;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }

  // Build writes these but does not clear them, so they apply to every later Build until a test
  // replaces them.
  std::vector<std::pair<std::string, int>> storedLevels;  // preferences the next Build starts with
  // Owns everything the raw pointers below refer to. They are valid only until the next Build or
  // reset.
  std::unique_ptr<engine::World> world;
  SaveableRuntimeIntVariable* money = nullptr;
  MovementDataSO* playerSpeeds = nullptr;
  MovementDataSO* staffSpeeds = nullptr;
  PickableData* product = nullptr;
  const engine::Template* employeeTemplate = nullptr;
  InventoryManager* player = nullptr;
  engine::Collider* playerCollider = nullptr;
  engine::Object* spawn = nullptr;
  UpgradePlayer* playerStation = nullptr;
  UpgradeHR* staffStation = nullptr;
  Panel playerPanel, staffPanel;
};

TEST_F(UpgradeTest, AFreshGameShowsTheFirstPricesNamesAndLevels) {
  // The cost of leaving level 1 for each upgrade: 1 × 150 × 1.5 = 225, 1 × 180 × 1.6 = 288 and 1 ×
  // 250 × 2 = 500.
  EXPECT_EQ(Prices(staffPanel), (std::vector<std::string>{"225", "288", "500"}));
  EXPECT_EQ(Prices(playerPanel), (std::vector<std::string>{"225", "360", "500"}));
  EXPECT_EQ(playerPanel.names[0]->Text(), "MoveSpeed");
  EXPECT_EQ(playerPanel.names[2]->Text(), "ProfitsUp");
  EXPECT_EQ(staffPanel.names[1]->Text(), "CapacityEmployee");
  EXPECT_EQ(staffPanel.levels[2]->Text(), "Level 1");
  // This is the base that goes into the formula, not the price shown: the label reads 225 × 1.6 =
  // 360.
  EXPECT_EQ(playerStation->c_upgradeTwo(), 225);
  EXPECT_EQ(staffStation->s_upgradeThree(), "SpawnEmployee");
}

TEST_F(UpgradeTest, TheMoneyMustExceedThePrice) {
  struct Case {
    int money;
    int level, moneyAfter;
    float speed;
  };
  // The first speed price is 225. With 224 or exactly 225 nothing changes; 226 buys level 2,
  // leaves 1 and raises the speed from 5 to 6.
  const Case cases[] = {{224, 1, 224, kSpeed}, {225, 1, 225, kSpeed}, {226, 2, 1, kSpeed + 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    // A fresh world for each case, so that the level, the speed and the preference of one case do
    // not reach the next.
    Build();
    money->SetRuntimeValue(c.money);
    playerStation->UpgradeOne();
    EXPECT_EQ(playerStation->upgradeOneLevel, c.level);
    EXPECT_EQ(money->RuntimeValue(), c.moneyAfter);
    EXPECT_FLOAT_EQ(playerSpeeds->SideMoveSpeed, c.speed);
    EXPECT_FLOAT_EQ(playerSpeeds->ForwardMoveSpeed, c.speed);
    // A refusal must leave the preference untouched, so reading it gives the default 0 and not
    // level 1.
    EXPECT_EQ(world->GetPrefs().GetInt("PlayerupgradeOneLevel", 0), c.level == 1 ? 0 : c.level);
  }
}

// Only a purchase made rings the till, in the frame of the press.
TEST_F(UpgradeTest, APurchaseRingsTheTillAndARefusalDoesNot) {
  struct Case {
    const char* what;
    int money;
    int presses;  // of the speed upgrade, from level 1
    int rings;
  };
  // The last case has money for everything: four presses go from level 1 to 5, and the other two
  // are refused and stay silent.
  const Case cases[] = {{"too little money", 225, 1, 0},
                        {"one bought", 226, 1, 1},
                        {"past the top level", 100000, 6, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    world->CreateObject("Pool")->AddComponent<PoolingSystem>();
    world->Step(kFrame);
    auto& till = world->Assets().Add<engine::AudioClip>("Till");
    till.SetSamples(std::vector<float>(44100, 0.1f), 44100);  // 1 s: still sounding at the end
    playerStation->purchaseSound = &till;
    money->SetRuntimeValue(c.money);
    for (int i = 0; i < c.presses; ++i) playerStation->UpgradeOne();
    // No frame runs between the presses and this count, so each ring must have been started by the
    // press itself. The cast holds only as long as a test world runs on the silent backend.
    const auto& voices =
        static_cast<engine::SilentAudioBackend&>(world->GetSystem<engine::AudioSystem>()->Backend())
            .Voices();
    EXPECT_EQ(static_cast<int>(voices.size()), c.rings);
  }
}

TEST_F(UpgradeTest, ThreeSpeedPurchasesThenTheTopLevelShowsMax) {
  money->SetRuntimeValue(10000);
  for (int i = 0; i < 3; ++i) playerStation->UpgradeOne();
  EXPECT_FLOAT_EQ(playerSpeeds->SideMoveSpeed, kSpeed + 3.f);
  EXPECT_FLOAT_EQ(playerSpeeds->ForwardMoveSpeed, kSpeed + 3.f);
  EXPECT_EQ(playerStation->upgradeOneLevel, 4);
  EXPECT_EQ(playerPanel.prices[0]->Text(), "900");
  EXPECT_EQ(playerPanel.levels[0]->Text(), "Level 4");
  // The three purchases are paid at rising prices, 225 + 450 + 675 = 1350, which leaves 8650.
  EXPECT_EQ(money->RuntimeValue(), 10000 - 225 - 450 - 675);
  // The fourth purchase costs 900 and reaches level 5, the top.
  playerStation->UpgradeOne();
  EXPECT_EQ(playerStation->upgradeOneLevel, 5);
  EXPECT_EQ(playerPanel.prices[0]->Text(), "MAX")
      << "no price is shown for a purchase that cannot be made";
  // 7750 is left, more than any speed price, so the next press is refused because of the level and
  // not for lack of money.
  const int left = money->RuntimeValue();
  playerStation->UpgradeOne();
  EXPECT_EQ(playerStation->upgradeOneLevel, 5);
  EXPECT_EQ(money->RuntimeValue(), left);
  EXPECT_FLOAT_EQ(playerSpeeds->SideMoveSpeed, kSpeed + 4.f);
}

TEST_F(UpgradeTest, AButtonThatCannotBuyLooksFaded) {
  auto alpha = [](const Panel& p, int i) {
    return p.buttons[i]->GetObject().GetComponent<engine::CanvasGroup>()->alpha;
  };
  // No frame is stepped between setting the money and reading the alphas: the change of money
  // alone has to refresh the buttons of both stations.
  money->SetRuntimeValue(300);
  EXPECT_FLOAT_EQ(alpha(playerPanel, 0), 1.f);                       // 225 < 300
  EXPECT_FLOAT_EQ(alpha(playerPanel, 1), UpgradeBase::kFadedAlpha);  // 360
  EXPECT_FLOAT_EQ(alpha(staffPanel, 1), 1.f);                        // 288
  money->SetRuntimeValue(225);
  EXPECT_FLOAT_EQ(alpha(playerPanel, 0), UpgradeBase::kFadedAlpha) << "equal is not enough";
  storedLevels = {{"PlayerupgradeOneLevel", 5}};
  Build();
  // More than any price, so only the top level can be the reason for the fade.
  money->SetRuntimeValue(100000);
  EXPECT_FLOAT_EQ(alpha(playerPanel, 0), UpgradeBase::kFadedAlpha) << "at the top level";
  EXPECT_EQ(playerPanel.prices[0]->Text(), "MAX");
}

TEST_F(UpgradeTest, StoredLevelsTakeEffectFromTheLoadedValuesAndApplyingAgainChangesNothing) {
  storedLevels = {{"PlayerupgradeOneLevel", 3},
                  {"PlayerupgradeTwoLevel", 2},
                  {"PlayerupgradeThreeLevel", 4},
                  {"HRupgradeOneLevel", 2},
                  {"HRupgradeTwoLevel", 0}};
  Build();
  // Run after each way of applying the levels, always against the loaded values. Player levels 3,
  // 2 and 4 give speed 5 + 2 = 7, height 3 + 1 = 4 and sell value 6 + 15 = 21; staff speed level 2
  // gives 6.
  auto expectEffects = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FLOAT_EQ(playerSpeeds->SideMoveSpeed, kSpeed + 2.f);
    EXPECT_FLOAT_EQ(playerSpeeds->ForwardMoveSpeed, kSpeed + 2.f);
    EXPECT_EQ(Height(), kHeight + 1);
    EXPECT_EQ(product->SellValue, kSellValue + 15);
    EXPECT_FLOAT_EQ(staffSpeeds->SideMoveSpeed, kSpeed + 1.f);
    EXPECT_EQ(staffStation->EmployeeExtraLayers(), 0) << "a stored 0 is level 1";
  };
  expectEffects("at start");
  // The next prices follow from the stored levels: 3 × 150 × 1.5 = 675, 2 × 225 × 1.6 = 720 and 4
  // × 250 × 2 = 2000.
  EXPECT_EQ(Prices(playerPanel), (std::vector<std::string>{"675", "720", "2000"}));
  // If effects were added to the current values, this second call would take the player's speed
  // from 7 to 9.
  playerStation->ApplyEffects();
  staffStation->ApplyEffects();
  expectEffects("applied twice");
  // The level rebuilt in place: the shared data already holds the raised values, the player's
  // stack is built afresh.
  engine::Object* p = world->CreateObject("Player Again");
  p->SetActive(false);
  // Points the fixture at the new inventory, so that Height() in expectEffects checks this stack
  // and not the first one.
  player = p->AddComponent<InventoryManager>();
  player->_inventoryVisible._rowColumnHeight.HeightCount = kHeight;
  p->SetActive(true);
  engine::Object* again = world->CreateObject("Player Station Again");
  again->SetActive(false);
  // Only the money and the data to act on are wired. This station has to start without buttons or
  // labels.
  auto* second = again->AddComponent<UpgradePlayer>();
  second->money = money;
  second->_movementDataSo = playerSpeeds;
  second->_inventoryManager = player;
  second->IncomeDatas = {product};
  again->SetActive(true);
  Frames(1);
  expectEffects("a second station started on the same data");
}

TEST_F(UpgradeTest, HiresMakeEmployeesAtTheSpawnPointAndARestartMakesThemAgain) {
  money->SetRuntimeValue(2000);
  staffStation->UpgradeThree();
  ASSERT_EQ(StaffCount(), 1u);
  EXPECT_EQ(staffPanel.prices[2]->Text(), "1000");
  std::vector<engine::CapsuleCollider*> found;
  world->FindObjectsOfType<engine::CapsuleCollider>(found);
  // Both the player and the employee have a capsule; the player's is skipped by its pointer, which
  // leaves the one just hired.
  for (engine::CapsuleCollider* c : found)
    if (c != playerCollider) {
      EXPECT_FLOAT_EQ(c->GetTransform().Position().x, 4.f);
      EXPECT_FLOAT_EQ(c->GetTransform().Position().z, 2.f);
    }
  staffStation->UpgradeThree();
  EXPECT_EQ(StaffCount(), 2u);
  EXPECT_EQ(staffStation->upgradeThreeLevel, 3);
  EXPECT_EQ(staffPanel.prices[2]->Text(), "MAX");
  staffStation->UpgradeThree();
  EXPECT_EQ(StaffCount(), 2u) << "no hire past the top level";
  // The two hires cost 500 and 1000; the refused third press takes nothing from the 500 left.
  EXPECT_EQ(money->RuntimeValue(), 2000 - 500 - 1000);

  // Read from the old world's preferences here, because Build replaces that world.
  storedLevels = {{"HRupgradeThreeLevel", world->GetPrefs().GetInt("HRupgradeThreeLevel", 0)}};
  Build();
  // Nothing is bought in this world. The two employees follow from the stored level 3 alone, one
  // for each level above the first.
  EXPECT_EQ(StaffCount(), 2u);
  EXPECT_EQ(staffStation->Hired(), 2);
}

// Every employee takes the staff levels, hired before or after they were bought, and a restart
// gives the same staff: speed 4 + (level - 1), stack 3 + (level - 1).
TEST_F(UpgradeTest, EveryEmployeeTakesTheStaffLevelsWhenHiredBoughtOrRestarted) {
  // Enough for all four purchases below, 500 + 225 + 288 + 1000 = 2013, so none is refused.
  money->SetRuntimeValue(5000);
  staffStation->UpgradeThree();  // hired at level 1 of both
  staffStation->UpgradeOne();    // speed level 2
  staffStation->UpgradeTwo();    // capacity level 2
  staffStation->UpgradeThree();  // hired after capacity was bought
  // The hire before the upgrades and the one after must end up the same: agent speed 4 + 1 = 5 and
  // stack height 3 + 1 = 4. The ASSERT leaves only this lambda, not the test.
  auto expectStaff = [&](const char* when) {
    std::vector<Employee*> staff;
    world->FindObjectsOfType<Employee>(staff);
    ASSERT_EQ(staff.size(), 2u) << when;
    for (Employee* e : staff) {
      EXPECT_FLOAT_EQ(e->agent.Get()->speed, 5.f) << when;
      EXPECT_EQ(e->_inventoryManager.Get()->_inventoryVisible._rowColumnHeight.HeightCount, 4)
          << when;
    }
  };
  expectStaff("after the purchases");
  // Emptied and filled again from the current preferences while the old world still exists.
  storedLevels.clear();
  for (const char* key : {"HRupgradeOneLevel", "HRupgradeTwoLevel", "HRupgradeThreeLevel"})
    storedLevels.emplace_back(key, world->GetPrefs().GetInt(key, 0));
  Build();
  expectStaff("after a restart");
}

TEST_F(UpgradeTest, ThePanelStaysOpenWhileAnyCarrierIsInside) {
  engine::Object* zoneObject = &playerStation->GetObject();
  auto* zone = zoneObject->GetComponent<Upgrader>();
  engine::Object* e = world->CreateObject("Employee");
  auto* employee = e->AddComponent<engine::CapsuleCollider>();
  // The stack is what makes this body a carrier for the zone; it needs no Employee component.
  e->AddComponent<InventoryManager>();
  auto* crate = world->CreateObject("Crate")->AddComponent<engine::BoxCollider>();
  EXPECT_FALSE(playerPanel.root->ActiveSelf()) << "closed while nobody is inside";
  // The trigger calls are made by hand, so the order of entering and leaving is exact and does not
  // depend on physics.
  zone->OnTriggerEnter(*crate);
  EXPECT_FALSE(playerPanel.root->ActiveSelf()) << "a body without a stack is no carrier";
  zone->OnTriggerEnter(*playerCollider);
  EXPECT_TRUE(playerPanel.root->ActiveSelf());
  zone->OnTriggerEnter(*employee);
  zone->OnTriggerExit(*employee);
  EXPECT_TRUE(playerPanel.root->ActiveSelf()) << "an employee passing through leaves it open";
  zone->OnTriggerEnter(*employee);
  // The player leaves while the employee is still inside, so the zone has to keep track of who is
  // in it and cannot close on the first exit.
  zone->OnTriggerExit(*playerCollider);
  EXPECT_TRUE(playerPanel.root->ActiveSelf()) << "the employee is still inside";
  e->SetActive(false);  // put away inside: it never leaves through the trigger
  // No exit call is made for the employee, so the zone has to notice during a frame that its last
  // carrier is no longer active.
  Frames(1);
  EXPECT_FALSE(playerPanel.root->ActiveSelf()) << "the last carrier is gone";
}

// Where a button is drawn, once the panel is open and laid out.
Vec2 Centre(engine::Button* b) {
  // Valid only after layout, so both callers open the panel and step at least one frame before
  // they ask.
  return b->GetObject().GetComponent<engine::UIRect>()->ScreenRect().Center();
}

TEST_F(UpgradeTest, APointerScriptPressOnAButtonBuysAndNeverSteers) {
  // The interface's joysticks, as the interface scene has them.
  world->CreateObject("Managers")->AddComponent<InputManager>();
  engine::Object* screen = world->CreateObject("Screen");
  screen->AddComponent<engine::Canvas>();
  engine::Object* holder = world->CreateObject("Joystick", screen);
  holder->SetActive(false);
  auto* area = holder->AddComponent<engine::UIRect>();
  // Anchored to all four corners with no extra size, the joystick's area covers the whole screen,
  // including the places where the station's buttons are drawn.
  area->SetAnchorMin({0, 0});
  area->SetAnchorMax({1, 1});
  area->SetSizeDelta({0, 0});
  engine::Object* base = world->CreateObject("Base", holder);
  auto* baseRect = base->AddComponent<engine::UIRect>();
  baseRect->SetSizeDelta({140, 140});
  auto* group = base->AddComponent<engine::CanvasGroup>();
  auto* knob = world->CreateObject("Knob", base)->AddComponent<engine::UIRect>();
  knob->SetSizeDelta({64, 64});
  auto* ui = holder->AddComponent<Tillwork::UIJoystick>();
  ui->_background = group;
  auto* onScreen = holder->AddComponent<OnScreenJoystick>();
  onScreen->handleRange = 50.f;
  holder->SetActive(true);
  playerStation->GetObject().GetComponent<Upgrader>()->OnTriggerEnter(*playerCollider);
  // Lets the newly opened panel and the joystick be laid out before their positions are read.
  Frames(2);
  // Where the joystick's base rests before any press. The loop below compares against it in every
  // frame, so even a short jump would show.
  const Vec2 baseAt = baseRect->ScreenPosition();
  const Vec2 at = Centre(playerPanel.buttons[0]);
  money->SetRuntimeValue(300);

  // Down on the button, a drag of 80 px while held, up back on it: a click, and no steering.
  const std::string script = "0.1 down " + std::to_string(at.x) + " " + std::to_string(at.y) +
                             "\n" + "0.2 move " + std::to_string(at.x + 10.f) + " " +
                             std::to_string(at.y + 20.f) + "\n" + "0.3 up " + std::to_string(at.x) +
                             " " + std::to_string(at.y) + "\n";
  engine::Result<std::vector<PointerEvent>> parsed =
      engine::ParsePointerScript(script, "press.txt");
  ASSERT_TRUE(parsed) << parsed.error_or("");
  std::vector<PointerEvent> events = std::move(*parsed);
  const double t0 = world->GetTime().time;
  // Script times count from zero but this world has already run some frames, so each event is
  // moved on by the current time: 0.1 becomes t0 + 0.1.
  for (PointerEvent& e : events) e.time += t0;
  world->GetSystem<engine::Input>()->QueueScript(events);
  bool steered = false;
  // Thirty frames are half a second, which runs past the release at 0.3 s.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // Collected over all frames, since steering that ended with the release would no longer show
    // after the loop.
    steered = steered || InputManager::Instance(*world)->JoystickDirection != Vec2(0.f) ||
              ui->JoystickValue() != Vec2(0.f);
    EXPECT_EQ(baseRect->ScreenPosition(), baseAt) << "the joystick is not placed on a button";
  }
  EXPECT_FALSE(steered);
  EXPECT_EQ(playerStation->upgradeOneLevel, 2);
  EXPECT_EQ(money->RuntimeValue(), 300 - 225);

  // A press elsewhere still places and steers.
  const Vec2 away{at.x, 40.f};
  // Down and move go into separate frames, so the joystick is placed first and then dragged to the
  // right.
  world->GetSystem<engine::Input>()->Push(PointerEvent::Kind::Down, away);
  Frames(1);
  world->GetSystem<engine::Input>()->Push(PointerEvent::Kind::Move, away + Vec2(40.f, 0.f));
  Frames(1);
  // This also shows that the joystick is wired and working, without which the check for no
  // steering above would prove nothing.
  EXPECT_GT(InputManager::Instance(*world)->JoystickDirection.x, 0.f);
  EXPECT_GT(ui->JoystickValue().x, 0.f);
  EXPECT_EQ(playerStation->upgradeOneLevel, 2);
}

// A kill between the save file and the preferences, at each point of the purchase: on restart
// the money and the level agree.
class UpgradeKillTest : public UpgradeTest {
 protected:
  // The process id and test name keep runs that go on side by side out of each other's folder, and
  // anything left in it is removed first. The base constructor has already built a world without a
  // folder, which Run replaces.
  UpgradeKillTest()
      : dir(std::filesystem::temp_directory_path() /
            ("cs-upgrade-kill-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir);
  }
  ~UpgradeKillTest() override {
    // The world belongs to the base class and would outlive this destructor's body, so it is
    // destroyed by hand before its folder goes.
    world.reset();
    // With an error code, a failed removal is ignored; an exception thrown out of a destructor
    // would end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A restart on the same folder. The old world goes first, so that two worlds never use the files
  // at once, and storedLevels is cleared so that the levels can only come from disk.
  void Run() {
    storedLevels.clear();
    world.reset();
    Build(dir);
  }
  std::filesystem::path dir;
};

TEST_F(UpgradeKillTest, AKillAroundAPurchaseKeepsMoneyAndLevelTogether) {
  struct Kill {
    const char* name;
    const char* file;  // the first write the kill stops
    engine::WriteFault::Stop stop;
    bool after;  // the restart finds the purchase made
  };
  // The save file is written before the preferences, and its completion decides the outcome.
  // Stopped earlier, the restart finds the old money and level; stopped later, it finds both new,
  // because the save file also carries the levels.
  const Kill kills[] = {
      {"in the save file's write", "gamedata.json", engine::WriteFault::Stop::AfterBytes, false},
      {"before the save file's rename", "gamedata.json", engine::WriteFault::Stop::BeforeRename,
       false},
      {"between the save file and the preferences", "prefs.json",
       engine::WriteFault::Stop::AfterBytes, true},
      {"in a preference's rename", "prefs.json", engine::WriteFault::Stop::BeforeRename, true},
  };
  for (const Kill& k : kills) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove_all(dir);
    Run();
    money->SetRuntimeValue(1000);
    // Quitting saves the 1000. The restart after it shows that the money really came back from
    // disk before the purchase is tried.
    world->Quit();
    Run();
    ASSERT_EQ(money->RuntimeValue(), 1000);
    {
      // Declared before the fault that captures it, in a block that ends the fault before the
      // restart, so that the next run can write normally.
      bool killed = false;
      engine::ScopedWriteFault kill([&](const std::filesystem::path& p) {
        // Once the named file is reached, killed stays true and every later write is stopped too,
        // as it would be in a process that had died.
        killed = killed || p.filename() == k.file;
        return killed ? engine::WriteFault{k.stop, 0} : engine::WriteFault{};
      });
      playerStation->UpgradeTwo();
      // If the purchase never wrote the named file, the checks after the restart would say nothing
      // about the kill.
      ASSERT_TRUE(killed);
    }
    Run();  // the killed run never quit
    // Money, level and stack height must agree: either 640, level 2 and height 4, or 1000, level 1
    // and height 3.
    EXPECT_EQ(money->RuntimeValue(), k.after ? 1000 - 360 : 1000);
    EXPECT_EQ(playerStation->upgradeTwoLevel, k.after ? 2 : 1);
    EXPECT_EQ(Height(), k.after ? kHeight + 1 : kHeight);
  }
  // The save file carries a copy of every level of both stations.
  std::filesystem::remove_all(dir);
  Run();
  money->SetRuntimeValue(1000);
  staffStation->UpgradeOne();
  // Read while the world is still running, so the file must have been written by the purchase
  // itself and not on quitting.
  auto text = engine::ReadTextFile(dir / "gamedata.json");
  ASSERT_TRUE(text);
  // Only the staff speed was bought, yet the keys of all upgrades must be there, including those
  // still at their first level.
  for (const char* key : UpgradeBase::kLevelKeys)
    EXPECT_NE(text->find(Tillwork::SaveManager::PreferenceCopyId(key)), std::string::npos) << key;
}

// The player station as designers place it: the template from the assets, its labels filled at
// the first frame, its panel opened by the player and a tap where a button is drawn buying, with
// the till's ring (the shipped "Purchase" clip) started in the frame of the tap.
TEST(PlayerUpgradeStationTemplateTest, OpensForThePlayerAndATapBuys) {
  engine::World world;
  SetUpGameWorld(world);
  // Loads the real assets from the source tree, so a change to the station's template, its money
  // or its clip can fail this test.
  world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
  world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
  world.CreateObject("Pool")->AddComponent<PoolingSystem>();
  // Drops the mixed samples and notes only when each clip starts, and which one.
  struct StartLog final : engine::AudioMixSink {
    void Write(const int16_t*, size_t) override {}
    void Started(double t, const std::string& id, float) override { heard.emplace_back(t, id); }
    std::vector<std::pair<double, std::string>> heard;
  } started;
  // The sink lives on this test's stack and is destroyed before the world, which was declared
  // earlier. It is therefore removed again on the last line.
  world.GetSystem<engine::AudioSystem>()->AddMixSink(started);
  const engine::Template* t = world.Assets().FindTemplate("PlayerUpgradeStation");
  ASSERT_NE(t, nullptr);
  engine::Object* station = world.Instantiate(engine::TemplateRef(t));
  ASSERT_NE(station, nullptr);
  engine::Object* p = world.CreateObject("Player");
  auto* body = p->AddComponent<engine::CapsuleCollider>();
  p->AddComponent<InventoryManager>();
  // The first frame starts the station, which fills the price label checked below.
  world.Step(kFrame);
  auto* upgrade = station->GetComponent<UpgradePlayer>();
  ASSERT_NE(upgrade, nullptr);
  ASSERT_NE(upgrade->money, nullptr);
  engine::Label* price = upgrade->t_upgradeTwoCost.Get();
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->Text(), "360");
  EXPECT_EQ(upgrade->s_upgradeOne(), "MoveSpeed");
  // The buttons carry the designer's titles for players; the upgrade's own name stays internal.
  engine::Object* title = station->FindChild("Panel/Upgrade One/Name");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<engine::Label>()->Text(), "Walk faster");
  engine::Object* panel = station->GetComponent<Upgrader>()->CanvasToOpen.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->ActiveSelf());
  station->GetComponent<Upgrader>()->OnTriggerEnter(*body);
  EXPECT_TRUE(panel->ActiveSelf());
  // The panel has only just opened; this frame lays it out so that Centre can find the button.
  world.Step(kFrame);
  // The price is 360, so the tap leaves 40 and the label moves on to 2 × 225 × 1.6 = 720.
  upgrade->money->SetRuntimeValue(400);
  const Vec2 at = Centre(upgrade->b_upgradeTwo.Get());
  auto* input = world.GetSystem<engine::Input>();
  input->Push(PointerEvent::Kind::Down, at);
  world.Step(kFrame);
  // Forgets any sound started up to the press, so that the single entry expected below comes from
  // the release that completes the tap.
  started.heard.clear();
  input->Push(PointerEvent::Kind::Up, at);
  world.Step(kFrame);
  EXPECT_EQ(upgrade->upgradeTwoLevel, 2);
  EXPECT_EQ(upgrade->money->RuntimeValue(), 40);
  EXPECT_EQ(price->Text(), "720");
  ASSERT_EQ(started.heard.size(), 1u);
  EXPECT_EQ(started.heard[0].second, "Purchase");
  // Half a frame of tolerance accepts a start in the frame of the release and refuses one a frame
  // earlier or later.
  EXPECT_NEAR(started.heard[0].first, world.GetTime().time, kFrame / 2);
  world.GetSystem<engine::AudioSystem>()->RemoveMixSink(started);
}

}  // namespace
