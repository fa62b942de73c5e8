// Reloading the data files into a running store, headless, on a copy of the shipped assets: a
// changed price, asset and template are taken up while money, preferences, the player's place and
// the started game carry over from memory; a file that no longer loads leaves the level running
// and says why in one line, and the file put right reloads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <engine/AssetDatabase.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Project.h>
#include <engine/Ref.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/physics/PhysicsWorld.h>

#include "Reload.h"
#include "game/GameSetup.h"
#include "game/base/GameManager.h"
#include "game/base/InitManager.h"
#include "game/base/InputManager.h"
#include "game/base/LevelManager.h"
#include "game/kit/MovementDataSO.h"
#include "game/kit/SaveManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/spender/Unlocker.h"
#include "support/TestFiles.h"
#include "support/Succeeds.h"

namespace {

namespace fs = std::filesystem;
using cs_test::Slurp;
using cs_test::Spill;
using Json = nlohmann::ordered_json;
using Tillwork::DataAssets::SaveableRuntimeIntVariable;

// Every Step in these tests advances the world by this fixed amount, so waits are counted in
// frames of simulated time and don't depend on how fast the machine runs.
constexpr float kFrame = 1.f / 60.f;
constexpr const char* kLevel = "scenes/Level 1.json";
constexpr const char* kZone = "Unlock Zones/Zone 0";

// Holds a whole game world on a private copy of the assets, which the tests edit on disk and then
// reload. The members are public because the lambdas in Breakages, outside the class, call Edit
// and Component.
class ReloadTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("cs-reload-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::copy(fs::path(CS_SOURCE_DIR) / "assets", assets(), fs::copy_options::recursive);
    // The data folder was created empty above, so unless a test spills a save there, the world
    // starts with no saved money or preferences.
    world_ = std::make_unique<engine::World>(engine::WorldConfig{1, root_ / "data", assets()});
    world_->AddSystem(std::make_unique<engine::Input>(*world_));
    SetUpGameWorld(*world_);
    ASSERT_TRUE(cs_test::Succeeds(
        engine::PhysicsWorld::Of(*world_).LoadSettings(assets() / "physics.json")));
    ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(*world_, assets())));
    // Only the first scene of the build list is loaded here. The others arrive while the world is
    // stepped, which is why most tests begin with UntilLevelUp.
    ASSERT_TRUE(
        cs_test::Succeeds(world_->Scenes().LoadScene(world_->Scenes().BuildList().front().name)));
  }
  void TearDown() override {
    // Scenes are unloaded while the world still exists, then the world goes, and only then its
    // folder. The null check covers a SetUp that failed before the world was made.
    if (world_) world_->Scenes().UnloadAll();
    world_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  [[nodiscard]] fs::path assets() const { return root_ / "assets"; }

  // Steps until the level scene is up and its first frame has restored the saved values.
  void UntilLevelUp() {
    // The cap of 600 frames, about 10 s of game time, turns a level that never loads into a
    // failure instead of an endless loop.
    for (int i = 0; i < 600 && !world_->Scenes().GetSceneByName("Level 1"); ++i)
      world_->Step(kFrame);
    Seconds(0.5f);
    // A fatal assertion only leaves this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(world_->Scenes().GetSceneByName("Level 1"), nullptr);
  }
  void Seconds(float s) {
    // The quotient is truncated. As a float kFrame lies slightly above 1/60, so 0.5 s gives
    // 29.999998 and runs 29 steps, not 30. Use it for waits, not for exact frame counts.
    for (int i = 0, n = static_cast<int>(s / kFrame); i < n; ++i) world_->Step(kFrame);
  }
  // The first tap: the game and the level start, as InputManager starts them.
  void Tap() {
    // Down and up each get a step of their own, so the press and the release fall in different
    // frames.
    world_->GetSystem<engine::Input>()->Push(engine::PointerEvent::Kind::Down, {270.f, 300.f});
    world_->Step(kFrame);
    world_->GetSystem<engine::Input>()->Push(engine::PointerEvent::Kind::Up, {270.f, 300.f});
    world_->Step(kFrame);
  }

  // Looks the object up in the level loaded now, or gives null when there is none. A reload
  // replaces the level, so call this again afterwards instead of keeping the pointer.
  [[nodiscard]] engine::Object* Find(const char* path) const {
    engine::Scene* level = world_->Scenes().GetSceneByName("Level 1");
    return level ? level->Find(path) : nullptr;
  }
  [[nodiscard]] Tillwork::Unlocker* Zone0() const {
    engine::Object* o = Find(kZone);
    return o ? o->GetComponent<Tillwork::Unlocker>() : nullptr;
  }
  [[nodiscard]] SaveableRuntimeIntVariable& Money() const {
    auto* m = world_->Assets().Find<SaveableRuntimeIntVariable>("Money");
    EXPECT_NE(m, nullptr);
    return *m;
  }

  // Edits a data file of the copy as JSON.
  void Edit(const char* file, const std::function<void(Json&)>& change) {
    // This touches only the disk; the running world sees the change at the next ReloadAssets. The
    // file must still parse here, or the parse throws. Ordered JSON keeps the keys in their places
    // when written back.
    Json j = Json::parse(Slurp(assets() / file));
    change(j);
    Spill(assets() / file, j.dump(2));
  }
  // Walks the object tree one path segment at a time. For "Unlock Zones/Zone 0" the slash is at
  // 12, so the first round finds "Unlock Zones" and goes on from 13 in its children; "Zone 0" has
  // no further slash, so its components are searched. The reference points into the scene passed
  // in, so assigning to it edits that scene.
  static Json& Component(Json& scene, const std::string& objectPath, const std::string& type) {
    Json* at = &scene["objects"];
    size_t from = 0;
    while (true) {
      const size_t slash = objectPath.find('/', from);
      const std::string name =
          objectPath.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      Json* next = nullptr;
      // There is no break, so among siblings of the same name the last one wins.
      for (Json& o : *at)
        if (o.value("name", "") == name) next = &o;
      EXPECT_NE(next, nullptr) << objectPath;
      if (slash == std::string::npos) {
        for (Json& c : (*next)["components"])
          if (c.value("type", "") == type) return c;
        // The function has to return some reference, so a missing type is recorded as a failure
        // and the first component is handed back.
        ADD_FAILURE() << "no " << type << " on " << objectPath;
        return (*next)["components"][0];
      }
      at = &(*next)["children"];
      from = slash + 1;
    }
  }
  void SetZonePrice(int price) {
    Edit(kLevel, [&](Json& j) { Component(j, kZone, "Unlocker")["_requiredResource"] = price; });
  }

  fs::path root_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(ReloadTest, AChangedPriceAssetAndTemplateAreTakenUpAndPlayCarriesOver) {
  ASSERT_NO_FATAL_FAILURE(UntilLevelUp());
  Tap();
  ASSERT_TRUE(GameManager::Instance(*world_)->IsGameStarted());
  ASSERT_TRUE(LevelManager::Instance(*world_)->IsLevelStarted());
  ASSERT_NE(Zone0(), nullptr);
  EXPECT_EQ(Zone0()->_requiredResource, 15);
  Money().SetRuntimeValue(123);
  world_->GetPrefs().SetInt("HRupgradeOneLevel", 2);
  engine::Object* player = Find("Player");
  ASSERT_NE(player, nullptr);
  player->GetTransform().SetPosition({-2.f, 0.f, -6.f});
  // Frames run between the move and the reading below, so the place compared after the reload is
  // the one the player settled at.
  Seconds(0.2f);
  const engine::Vec3 at = player->GetTransform().Position();
  // An older save on disk (and no preferences file at all): neither may be read back.
  Spill(root_ / "data" / "gamedata.json", R"({"keys":["3f6c2a1e-money-7d41"],"values":[5]})");
  fs::remove(root_ / "data" / "prefs.json");

  SetZonePrice(40);
  Edit("data/variables.json", [](Json& j) { j["assets"][1]["ForwardMoveSpeed"] = 7; });
  Edit("templates/Coin.json", [](Json& j) { j["components"][1]["size"] = {0.4, 0.05, 0.4}; });
  ASSERT_TRUE(cs_test::Succeeds(ReloadAssets(*world_)));
  // One frame is stepped before the checks because a level restores its values in its first frame.
  world_->Step(kFrame);

  ASSERT_NE(Zone0(), nullptr);
  EXPECT_EQ(Zone0()->_requiredResource, 40);
  auto* movement = world_->Assets().Find<Tillwork::DataAssets::MovementDataSO>("PlayerMovement");
  ASSERT_NE(movement, nullptr);
  EXPECT_EQ(movement->ForwardMoveSpeed, 7.f);
  const engine::Template* coin = world_->Assets().FindTemplate("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->description["components"][1]["size"][0].get<double>(), 0.4);

  // The save on disk says 5 and the preferences file is gone, so 123 here and 2 below can only
  // have come from memory.
  EXPECT_EQ(Money().RuntimeValue(), 123);
  EXPECT_EQ(world_->GetPrefs().GetInt("HRupgradeOneLevel", 0), 2);
  ASSERT_NE(GameManager::Instance(*world_), nullptr);
  EXPECT_TRUE(GameManager::Instance(*world_)->IsGameStarted()) << "no tap to start again";
  EXPECT_TRUE(LevelManager::Instance(*world_)->IsLevelStarted());
  EXPECT_TRUE(InputManager::Instance(*world_)->isStarted);
  engine::Object* again = Find("Player");
  ASSERT_NE(again, nullptr);
  // Compared with a small tolerance, since a frame has run since the reload.
  EXPECT_NEAR(glm::distance(again->GetTransform().Position(), at), 0.f, 0.05f);

  // One start-up scene, one interface, one level; no start-up routine left to load them again.
  ASSERT_EQ(world_->Scenes().SceneCount(), 3u);
  EXPECT_EQ(world_->Scenes().GetSceneAt(0)->Name(), "Init");
  EXPECT_EQ(world_->Scenes().GetSceneAt(1)->Name(), "UI");
  EXPECT_EQ(world_->Scenes().ActiveScene()->Name(), "Level 1");
  EXPECT_EQ(world_->FindObjectOfType<InitManager>(true), nullptr);
  // A normal start brings the level up in about 2.7 s, so 3 s is long enough for a leftover
  // start-up routine to show itself as a fourth scene.
  Seconds(3.f);
  EXPECT_EQ(world_->Scenes().SceneCount(), 3u);
  EXPECT_EQ(Money().RuntimeValue(), 123);

  // The next save writes the values that carried over.
  world_->Quit();
  // The bracket ties the number to the start of the values array, where the money stands.
  EXPECT_NE(Slurp(root_ / "data" / "gamedata.json").find("[123"), std::string::npos)
      << Slurp(root_ / "data" / "gamedata.json");
}

TEST_F(ReloadTest, MoneyPaidInPartIntoAZoneComesBackWithTheZoneUnpaid) {
  ASSERT_NO_FATAL_FAILURE(UntilLevelUp());
  Money().SetRuntimeValue(10);
  Money().Hold(4);  // four coins already in a zone's progress bar
  // The balance is now 6 with 4 held, and the reload must add them back to 10.
  Money().SetRuntimeValue(6);
  ASSERT_TRUE(cs_test::Succeeds(ReloadAssets(*world_)));
  world_->Step(kFrame);
  EXPECT_EQ(Money().RuntimeValue(), 10);
  // The hold has to end with the refund, or the same four coins would count twice.
  EXPECT_EQ(Money().Held(), 0);
}

TEST_F(ReloadTest, DuringTheStartUpTheLevelComesAtOnceWithTheSavedValues) {
  Spill(root_ / "data" / "gamedata.json", R"({"keys":["3f6c2a1e-money-7d41"],"values":[42]})");
  world_->Step(kFrame);
  ASSERT_EQ(world_->Scenes().GetSceneByName("Level 1"), nullptr) << "still in the start-up waits";
  ASSERT_TRUE(cs_test::Succeeds(ReloadAssets(*world_)));
  // No step is taken between the reload and this check: the reload itself must load the level,
  // without the start-up waits.
  ASSERT_NE(world_->Scenes().GetSceneByName("Level 1"), nullptr);
  world_->Step(kFrame);
  // Nothing was played yet: the level restores from the save file, as a start does.
  EXPECT_EQ(Money().RuntimeValue(), 42);
  EXPECT_FALSE(GameManager::Instance(*world_)->IsGameStarted()) << "waiting for the first tap";
  EXPECT_FALSE(InputManager::Instance(*world_)->isStarted);
  // Longer than a whole normal start, so an interrupted start-up that was still running would have
  // loaded its scenes by now.
  Seconds(4.f);
  EXPECT_EQ(world_->Scenes().SceneCount(), 3u) << "no second interface or level";
}

// One way to spoil the data. The name labels messages and the test itself; file is the text the
// error must contain and, joined to the assets folder, the path handed to breakIt.
struct Breakage {
  const char* name;
  const char* file;
  std::function<void(ReloadTest&, const fs::path&)> breakIt;
};

// The parameter is an index into Breakages, not the case itself.
class BrokenReloadTest : public ReloadTest, public ::testing::WithParamInterface<int> {};

// The table is a local static, built on first call, because the suite registration below already
// asks for its size during static initialisation.
const std::vector<Breakage>& Breakages() {
  static const std::vector<Breakage> cases = {
      {"a syntax error in the level", kLevel,
       [](ReloadTest&, const fs::path& f) { Spill(f, Slurp(f).substr(0, 4000)); }},
      {"a price out of range", kLevel,
       [](ReloadTest& t, const fs::path&) {
         t.Edit(kLevel, [](Json& j) {
           ReloadTest::Component(j, kZone, "Unlocker")["_requiredResource"] = 0;
         });
       }},
      {"a data asset of an unknown type", "data/variables.json",
       [](ReloadTest& t, const fs::path&) {
         // The last character is the digit zero, not the letter O, so the type name is unknown
         // though it looks right.
         t.Edit("data/variables.json", [](Json& j) { j["assets"][1]["type"] = "MovementDataS0"; });
       }},
      {"a template with an unknown field", "templates/Coin.json",
       [](ReloadTest& t, const fs::path&) {
         t.Edit("templates/Coin.json", [](Json& j) { j["components"][1]["sise"] = 1; });
       }},
      {"a level list naming no scene of the build", "LevelData",
       [](ReloadTest& t, const fs::path&) {
         // The JSON stays valid here; only the scene name it refers to is wrong. The edited file
         // is data/levels.json, while the error is expected to name LevelData.
         t.Edit("data/levels.json",
                [](Json& j) { j["assets"][0]["Levels"][0]["LoadLevelID"] = "Level 9"; });
       }},
      {"a layer table that no longer reads", "physics.json",
       [](ReloadTest&, const fs::path& f) { Spill(f, Slurp(f) + ","); }},
      {"the build list gone", "build.json", [](ReloadTest&, const fs::path& f) { fs::remove(f); }},
  };
  return cases;
}

TEST_P(BrokenReloadTest, KeepsTheLevelRunningSaysWhyAndTheFixReloads) {
  const Breakage& b = Breakages()[static_cast<size_t>(GetParam())];
  ASSERT_NO_FATAL_FAILURE(UntilLevelUp());
  Tap();
  Money().SetRuntimeValue(77);
  // The Ref empties when its object is destroyed, so it tells whether the level is still the same
  // one or has been replaced.
  engine::Ref<Tillwork::Unlocker> zone = Zone0();
  ASSERT_TRUE(zone.Get());
  const fs::path file = assets() / b.file;
  // Stays empty when b.file is not a path on disk, and then nothing is written back to it later.
  const std::string good = fs::exists(file) ? Slurp(file) : std::string();
  // Kept separately because the LevelData case edits this file under another name than b.file.
  const std::string levels = Slurp(assets() / "data/levels.json");
  b.breakIt(*this, file);

  const auto result = ReloadAssets(*world_);
  EXPECT_FALSE(result) << b.name;
  // Gives an empty string if the reload wrongly succeeded, so the checks below can still run and
  // report.
  const std::string error = result.error_or("");
  EXPECT_FALSE(error.empty()) << b.name;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  EXPECT_NE(error.find(b.file), std::string::npos) << b.name << ": names the file: " << error;
  // The last good level plays on, untouched.
  EXPECT_EQ(zone.Get(), Zone0()) << b.name;
  Seconds(1.f);
  EXPECT_TRUE(zone.Get()) << b.name;
  EXPECT_EQ(zone->_requiredResource, 15);
  EXPECT_EQ(Money().RuntimeValue(), 77);
  EXPECT_TRUE(GameManager::Instance(*world_)->IsGameStarted());
  ASSERT_EQ(world_->Scenes().SceneCount(), 3u);

  // Put right, with a new price: the next reload takes it.
  if (!good.empty()) Spill(file, good);
  Spill(assets() / "data/levels.json", levels);
  // Must follow the restoring: it parses the level file, which would throw while the level is
  // still cut off at 4000 characters. The price 25 differs from the earlier 15, so it also proves
  // that the new file was read.
  SetZonePrice(25);
  ASSERT_TRUE(cs_test::Succeeds(ReloadAssets(*world_))) << b.name;
  world_->Step(kFrame);
  EXPECT_FALSE(zone.Get()) << "the former level is gone";
  ASSERT_NE(Zone0(), nullptr);
  EXPECT_EQ(Zone0()->_requiredResource, 25);
  EXPECT_EQ(Money().RuntimeValue(), 77);
  EXPECT_TRUE(GameManager::Instance(*world_)->IsGameStarted());
}

// The range excludes its end, so each index is valid, and a case added to the table is run without
// a change here.
INSTANTIATE_TEST_SUITE_P(Files, BrokenReloadTest,
                         ::testing::Range(0, static_cast<int>(Breakages().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string n = Breakages()[static_cast<size_t>(info.param)].name;
                           // Test names may hold only letters, digits and underscores: "a price
                           // out of range" becomes "a_price_out_of_range". Case names must stay
                           // distinct after this.
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
