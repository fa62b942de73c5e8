// The unlock chain: the first start, the restore from "UnlockerIndex" (paid zones' events raised
// again, the next zone brought up, no chain movement from the replay), the index stored at each
// unlock, the guide for the first three zones only, the camera visits that hold the player for
// 2 s, the arrow's turn and the cocoa hint.
#include "game/store/progression/UnlockerManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/FileIO.h>
#include <engine/Prefs.h>
#include <engine/SceneBuilder.h>
#include <engine/World.h>
#include <engine/physics/Rigidbody.h>
#include <engine/ui/FollowCamera.h>

#include "game/GameSetup.h"
#include "game/kit/SaveManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/spender/Unlocker.h"
#include "game/store/progression/Arrow.h"
#include "game/store/progression/CacaoTutorial.h"
#include "game/store/progression/TutorialCamera.h"

namespace {

using Tillwork::Unlocker;
constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kZones = 5;

// A chain of five zones along +x; zone i guards "Areas/Area i" (inactive until its event opens
// it) and only zone 0 is active in the scene. Zone 4 is the last. A sixth zone, "Stray", is in
// no chain. The guide arrow sits on the player; the camera follows the player.
engine::Json LevelObjects() {
  engine::Json zones = engine::Json::array();
  engine::Json areas = engine::Json::array();
  engine::Json chain = engine::Json::array();
  for (int i = 0; i < kZones; ++i) {
    const std::string n = std::to_string(i);
    areas.push_back({{"name", "Area " + n}, {"active", false}});
    zones.push_back({{"name", "Zone " + n},
                     {"active", i == 0},
                     {"position", {4.0 * (i + 1), 0, 6}},
                     {"components",
                      {{{"type", "Unlocker"},
                        {"_requiredResource", 10},
                        {"UnlockerTutorialDescription", "Open area " + n},
                        {"_onUnlocked",
                         {{{"target", "Areas/Area " + n},
                           {"type", "Object"},
                           {"call", "SetActive"},
                           {"arg", true}}}}}}}});
    chain.push_back("Zones/Zone " + n);
  }
  zones.push_back(
      {{"name", "Stray"}, {"components", {{{"type", "Unlocker"}, {"_requiredResource", 10}}}}});
  return engine::Json::array({
      {{"name", "Areas"}, {"children", areas}},
      {{"name", "Zones"}, {"children", zones}},
      {{"name", "Player"},
       {"components", {{{"type", "Rigidbody"}, {"useGravity", false}}}},
       {"children",
        {{{"name", "Arrow"}, {"components", {{{"type", "Arrow"}, {"rotationSpeed", 4.0}}}}}}}},
      {{"name", "Camera"},
       {"components", {{{"type", "FollowCamera"}, {"followTarget", "Player"}}}}},
      {{"name", "Canvas"},
       {"children",
        {{{"name", "Joystick"}},
         {{"name", "Guide"}, {"components", {{{"type", "Label"}}}}},
         {{"name", "PickUpCocoa"}, {"active", false}}}}},
      {{"name", "TutorialCamera"},
       {"components",
        {{{"type", "TutorialCamera"},
          {"cvc", "Camera"},
          {"JoyStickDetector", "Canvas/Joystick"},
          {"basePlayer", "Player"}}}}},
      {{"name", "UnlockerManager"},
       {"components",
        {{{"type", "UnlockerManager"},
          {"Unlockers", chain},
          {"Arrow", "Player/Arrow"},
          {"unlockDescriptionText", "Canvas/Guide"},
          {"TutorialCamera", "TutorialCamera"}}}}},
      {{"name", "CacaoTutorial"},
       {"components",
        {{{"type", "CacaoTutorial"},
          {"UnlockerManager", "UnlockerManager"},
          {"pickupcacaotext", "Canvas/PickUpCocoa"}}}}},
  });
}

class UnlockerManagerTest : public ::testing::Test {
 protected:
  UnlockerManagerTest() { SetUpGameWorld(world); }

  // Builds the level with "UnlockerIndex" as stored (none for a negative value) and runs the
  // first frame, in which every component starts.
  void StartLevel(int storedIndex) {
    if (storedIndex >= 0) world.GetPrefs().SetInt("UnlockerIndex", storedIndex);
    scene = &world.Scenes().CreateScene("Level");
    world.Scenes().SetActiveScene(scene->Handle());
    engine::SceneBuilder builder(world);
    world.Activate(builder.Build(LevelObjects(), "level", "", *scene, nullptr));
    manager = scene->Find("UnlockerManager")->GetComponent<UnlockerManager>();
    for (int i = 0; i < kZones; ++i)
      zones.push_back(scene->Find("Zones/Zone " + std::to_string(i))->GetComponent<Unlocker>());
    for (int i = 0; i < kZones; ++i)
      areas.push_back(scene->Find("Areas/Area " + std::to_string(i)));
    arrow = scene->Find("Player/Arrow")->GetComponent<Arrow>();
    guide = scene->Find("Canvas/Guide")->GetComponent<engine::Label>();
    camera = scene->Find("Camera")->GetComponent<engine::FollowCamera>();
    joystick = scene->Find("Canvas/Joystick");
    player = scene->Find("Player");
    body = player->GetComponent<engine::Rigidbody>();
    world.Step(kFrame);
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) world.Step(kFrame);
  }
  // A paid zone raises its event as a payment does.
  void Pay(int zone) { zones[static_cast<size_t>(zone)]->_onUnlocked.Invoke(); }
  [[nodiscard]] bool GuideShown() const {
    return guide->GetObject().ActiveInHierarchy() && arrow->GetObject().ActiveInHierarchy();
  }
  [[nodiscard]] bool GuideOn(int zone) const {
    return GuideShown() && arrow->target.Get() == &zones[static_cast<size_t>(zone)]->GetObject() &&
           guide->Text() == "Open area " + std::to_string(zone);
  }
  [[nodiscard]] int Stored() { return world.GetPrefs().GetInt("UnlockerIndex", -1); }
  [[nodiscard]] bool Held() const { return body->IsKinematic() && !joystick->ActiveSelf(); }

  engine::World world;
  engine::Scene* scene = nullptr;
  UnlockerManager* manager = nullptr;
  std::vector<Unlocker*> zones;
  std::vector<engine::Object*> areas;
  Arrow* arrow = nullptr;
  engine::Label* guide = nullptr;
  engine::FollowCamera* camera = nullptr;
  engine::Object* joystick = nullptr;
  engine::Object* player = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST_F(UnlockerManagerTest, AFirstStartRestoresNothingAndGuidesToZoneZero) {
  StartLevel(-1);
  EXPECT_EQ(manager->unlockIndex, 0);
  EXPECT_TRUE(GuideOn(0));
  for (int i = 0; i < kZones; ++i) {
    EXPECT_EQ(zones[i]->GetObject().ActiveSelf(), i == 0) << "zone " << i;
    EXPECT_FALSE(areas[i]->ActiveSelf()) << "area " << i;
  }
  EXPECT_EQ(Stored(), -1) << "nothing written before the first unlock";
}

TEST_F(UnlockerManagerTest, AStoredIndexReopensThePaidAreasAndBringsUpTheNextZone) {
  StartLevel(2);
  EXPECT_EQ(manager->unlockIndex, 2) << "the replayed events do not move the chain";
  EXPECT_EQ(Stored(), 2);
  EXPECT_TRUE(areas[0]->ActiveSelf());
  EXPECT_TRUE(areas[1]->ActiveSelf());
  EXPECT_FALSE(areas[2]->ActiveSelf());
  EXPECT_TRUE(zones[2]->GetObject().ActiveSelf()) << "the current zone";
  EXPECT_FALSE(zones[3]->GetObject().ActiveSelf());
  EXPECT_TRUE(GuideOn(2));
  EXPECT_EQ(camera->FollowTarget(), player) << "a restore makes no camera visit";
  EXPECT_FALSE(Held());
  // A zone paid in an earlier run cannot be paid again.
  EXPECT_TRUE(zones[0]->hasUnlocked);
  EXPECT_FALSE(zones[0]->_canWork);

  // The subscription came after the replay: paying zone 2 moves the chain by one.
  Pay(2);
  EXPECT_EQ(manager->unlockIndex, 3);
  EXPECT_EQ(Stored(), 3);
  EXPECT_TRUE(areas[2]->ActiveSelf());
  EXPECT_TRUE(zones[3]->GetObject().ActiveSelf());
}

TEST_F(UnlockerManagerTest, EachUnlockStoresTheIndexAndTheGuideStopsAfterTheThirdZone) {
  StartLevel(-1);
  for (int paid = 0; paid < kZones; ++paid) {
    SCOPED_TRACE("paying zone " + std::to_string(paid));
    Pay(paid);
    EXPECT_EQ(manager->unlockIndex, paid + 1);
    EXPECT_EQ(Stored(), paid + 1) << "written at once";
    EXPECT_TRUE(areas[paid]->ActiveSelf());
    if (paid + 1 < kZones) {
      EXPECT_TRUE(zones[paid + 1]->GetObject().ActiveSelf());
    }
    world.Step(kFrame);
    if (paid + 1 < 3) {
      EXPECT_TRUE(GuideOn(paid + 1));
    } else {
      EXPECT_FALSE(guide->GetObject().ActiveSelf() || arrow->GetObject().ActiveSelf());
    }
    Seconds(4.f);  // both camera visits are over
  }
  // Complete: a further event changes nothing.
  Pay(0);
  EXPECT_EQ(manager->unlockIndex, kZones);
  EXPECT_EQ(Stored(), kZones);
}

TEST_F(UnlockerManagerTest, AnyListenedZoneAdvancesTheChainEvenOutsideTheList) {
  StartLevel(-1);
  scene->Find("Zones/Stray")->GetComponent<Unlocker>()->_onUnlocked.Invoke();
  EXPECT_EQ(manager->unlockIndex, 1);
  EXPECT_TRUE(zones[1]->GetObject().ActiveSelf());
  // Inactive zones are listened to as well.
  Pay(4);
  EXPECT_EQ(manager->unlockIndex, 2);
}

TEST_F(UnlockerManagerTest, ACompleteChainReplaysEveryEventAndListensToNothing) {
  StartLevel(kZones);
  for (int i = 0; i < kZones; ++i) EXPECT_TRUE(areas[i]->ActiveSelf()) << "area " << i;
  EXPECT_FALSE(guide->GetObject().ActiveSelf());
  EXPECT_FALSE(arrow->GetObject().ActiveSelf());
  EXPECT_EQ(zones[4]->_onUnlocked.ListenerCount(), 1u) << "only the zone's own sound stop";
  Pay(4);
  EXPECT_EQ(manager->unlockIndex, kZones);
  EXPECT_EQ(camera->FollowTarget(), player);
}

// Paying zone 1: the camera follows zone 1 (the area it opens) and the player is held; at 1.5 s
// it moves on to zone 2; at 2 s the first visit's end brings it back and frees the player; at
// 3.5 s the second visit's end does so again.
TEST_F(UnlockerManagerTest, TheCameraVisitsHoldThePlayerForTwoSeconds) {
  StartLevel(1);
  Pay(1);
  EXPECT_EQ(camera->FollowTarget(), &zones[1]->GetObject());
  EXPECT_TRUE(Held());
  Seconds(1.4f);
  EXPECT_EQ(camera->FollowTarget(), &zones[1]->GetObject());
  Seconds(0.2f);  // 1.6 s
  EXPECT_EQ(camera->FollowTarget(), &zones[2]->GetObject());
  EXPECT_TRUE(Held());
  Seconds(0.5f);  // 2.1 s
  EXPECT_EQ(camera->FollowTarget(), player);
  EXPECT_FALSE(Held());
  Seconds(1.3f);  // 3.4 s
  EXPECT_FALSE(Held());
  Seconds(0.2f);  // 3.6 s
  EXPECT_EQ(camera->FollowTarget(), player);
  EXPECT_FALSE(Held());
}

TEST_F(UnlockerManagerTest, TheArrowTurnsTowardAPointAboveItsTarget) {
  StartLevel(-1);
  Seconds(3.f);  // rotationSpeed 4: long enough to settle
  const engine::Vec3 from = arrow->GetTransform().Position();
  const engine::Vec3 to = zones[0]->GetTransform().Position() + engine::Vec3(0, 2, 0);
  const engine::Vec3 forward = arrow->GetTransform().Forward();
  EXPECT_LT(glm::distance(forward, glm::normalize(to - from)), 1e-3f);
  EXPECT_EQ(arrow->GetTransform().Position(), from) << "only the rotation changes";
}

TEST_F(UnlockerManagerTest, TheCocoaHintShowsForThreeSecondsWhileFewerThanFourZonesArePaid) {
  struct HintCase {
    int stored;
    bool shown;
  };
  for (const HintCase c :
       {HintCase{-1, true}, HintCase{3, true}, HintCase{4, false}, HintCase{5, false}}) {
    SCOPED_TRACE("stored index " + std::to_string(c.stored));
    engine::World w;
    SetUpGameWorld(w);
    if (c.stored >= 0) w.GetPrefs().SetInt("UnlockerIndex", c.stored);
    engine::Scene& s = w.Scenes().CreateScene("Level");
    w.Scenes().SetActiveScene(s.Handle());
    // The manager first in the scene, so that it has restored the index when the hint looks.
    engine::SceneBuilder builder(w);
    w.Activate(builder.Build(LevelObjects(), "level", "", s, nullptr));
    engine::Object* hint = s.Find("Canvas/PickUpCocoa");
    w.Step(kFrame);
    EXPECT_EQ(hint->ActiveSelf(), c.shown);
    for (int i = 0; i < static_cast<int>(2.9f / kFrame); ++i) w.Step(kFrame);
    EXPECT_EQ(hint->ActiveSelf(), c.shown);
    for (int i = 0; i < static_cast<int>(0.2f / kFrame); ++i) w.Step(kFrame);
    EXPECT_FALSE(hint->ActiveSelf());
  }
}

// A kill at any moment around an unlock leaves the money and the chain either both before the
// purchase or both after it. The kill is a write fault: the write it hits and every later one
// stop, as they would in a killed process, which then never quits.
class UnlockKillTest : public ::testing::Test {
 protected:
  UnlockKillTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("cs-unlock-kill-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir_);
  }
  ~UnlockKillTest() override {
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A new run on the same data folder: the level with its save manager, after its first frame.
  void Run() {
    world_.reset();
    world_ = std::make_unique<engine::World>(engine::WorldConfig{0, dir_, {}});
    SetUpGameWorld(*world_);
    money_ = &world_->Assets().Add<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money");
    money_->_guid = "money-guid";
    money_->_initialValue = 150;
    engine::Json objects = LevelObjects();
    const engine::Json saveManager = {
        {"name", "SaveManager"},
        {"components",
         {{{"type", "SaveManager"}, {"_saveables", engine::Json::array({"Money"})}}}}};
    objects.push_back(saveManager);  // last: the chain must not depend on the order of starts
    engine::Scene& s = world_->Scenes().CreateScene("Level");
    world_->Scenes().SetActiveScene(s.Handle());
    engine::SceneBuilder builder(*world_);
    world_->Activate(builder.Build(objects, "level", "", s, nullptr));
    manager_ = s.Find("UnlockerManager")->GetComponent<UnlockerManager>();
    zone0_ = s.Find("Zones/Zone 0")->GetComponent<Unlocker>();
    area0_ = s.Find("Areas/Area 0");
    world_->Step(kFrame);
  }
  // Zone 0 paid as a payment pays it: the money first, then the unlock event.
  void PayZone0() {
    money_->SetRuntimeValue(money_->RuntimeValue() - 10);
    zone0_->_onUnlocked.Invoke();
  }
  void ExpectBefore() {
    EXPECT_EQ(money_->RuntimeValue(), 150);
    EXPECT_EQ(manager_->unlockIndex, 0);
    EXPECT_FALSE(area0_->ActiveSelf());
  }
  void ExpectAfter() {
    EXPECT_EQ(money_->RuntimeValue(), 140) << "the price is not given back";
    EXPECT_EQ(manager_->unlockIndex, 1);
    EXPECT_EQ(world_->GetPrefs().GetInt("UnlockerIndex", 0), 1);
    EXPECT_TRUE(area0_->ActiveSelf());
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
  Tillwork::DataAssets::SaveableRuntimeIntVariable* money_ = nullptr;
  UnlockerManager* manager_ = nullptr;
  Unlocker* zone0_ = nullptr;
  engine::Object* area0_ = nullptr;
};

TEST_F(UnlockKillTest, AKillAroundAnUnlockKeepsMoneyAndChainTogether) {
  struct Kill {
    const char* name;
    const char* file;  // the first write the kill stops
    engine::WriteFault::Stop stop;
    bool after;  // the restart finds the purchase made
  };
  const Kill kills[] = {
      {"in the save file's write", "gamedata.json", engine::WriteFault::Stop::AfterBytes, false},
      {"before the save file's rename", "gamedata.json", engine::WriteFault::Stop::BeforeRename,
       false},
      {"between the save file and the preference", "prefs.json",
       engine::WriteFault::Stop::AfterBytes, true},
      {"in the preference's rename", "prefs.json", engine::WriteFault::Stop::BeforeRename, true},
  };
  for (const Kill& k : kills) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove_all(dir_);
    Run();
    world_->Quit();  // a first run that saved its 150
    Run();
    ExpectBefore();
    {
      bool killed = false;
      engine::ScopedWriteFault kill([&](const std::filesystem::path& p) {
        killed = killed || p.filename() == k.file;
        return killed ? engine::WriteFault{k.stop, 0} : engine::WriteFault{};
      });
      PayZone0();
      ASSERT_TRUE(killed);
    }
    Run();  // the killed run never quit
    if (k.after)
      ExpectAfter();
    else
      ExpectBefore();
  }
  // Not killed: after, and it stays so.
  std::filesystem::remove_all(dir_);
  Run();
  PayZone0();
  Run();
  ExpectAfter();
}

}  // namespace
