// Collectables: the stock one counts a coin and announces the gem on every contact; a gem is
// taken once and hides; the corridor makes each visit a stage that a hazard fails and the end
// portal succeeds, and the end panels' return tears a standing corridor down.
#include "game/base/collectables/CollectableBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/BoxCollider.h>

#include "game/GameSetup.h"
#include "game/base/EventManager.h"
#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/base/collectables/Collector.h"
#include "game/base/ui/CoinWorldToUIConverter.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/levelgen/LevelGenerator.h"
#include "game/kit/levelgen/LevelGeneratorData.h"
#include "game/kit/levelgen/Portal.h"
#include "game/store/corridor/CorridorHazard.h"
#include "game/store/corridor/Gem.h"
#include "game/store/corridor/SideCorridor.h"
#include "support/ExpectVec.h"

namespace {

using engine::Json;
using engine::Object;
using engine::Vec3;

class CollectableTest : public ::testing::Test {
 protected:
  CollectableTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    Object* player = world.CreateObject("Player");
    collector = player->AddComponent<Collector>();
    playerCollider = player->AddComponent<engine::BoxCollider>();
    player->AddComponent<Tillwork::ArcadeIdleMover>();
    EventManager::OnGemCollected.Add(this, &CollectableTest::Announced);
  }
  ~CollectableTest() override {
    EventManager::OnGemCollected.Remove(this, &CollectableTest::Announced);
  }
  void Announced(Vec3 /*where*/, std::function<void()> /*done*/) { ++announced; }

  template <class T>
  engine::Collider& Collectable(bool ui) {
    Object* o = world.CreateObject("Collectable");
    o->AddComponent<T>()->uiCollectEffect = ui;
    return *o->AddComponent<engine::BoxCollider>();
  }
  [[nodiscard]] int Coins() { return world.GetPrefs().GetInt("Coin", 0); }

  engine::World world;
  Collector* collector = nullptr;
  engine::Collider* playerCollider = nullptr;
  int announced = 0;
};

// Touched twice: the stock collectable counts twice (or, not counting for the interface, does
// nothing); a gem counts once and hides.
TEST_F(CollectableTest, TheStockCollectableCountsEveryContactAndAGemOnlyTheFirst) {
  const struct {
    const char* what;
    bool gem, ui;
    int coins;
    bool shownAfter;
  } cases[] = {
      {"stock, counting", false, true, 2, true},
      {"stock, not counting", false, false, 0, true},
      {"gem", true, true, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world.GetPrefs().SetInt("Coin", 0);
    announced = 0;
    engine::Collider& item = c.gem ? Collectable<Gem>(c.ui) : Collectable<CollectableBase>(c.ui);
    collector->OnTriggerEnter(item);
    collector->OnTriggerEnter(item);
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(announced, c.coins) << "one coin flight per coin";
    EXPECT_EQ(item.GetObject().ActiveSelf(), c.shownAfter);
  }
}

// One gem is one coin once its flight has landed too: the flight adds nothing.
TEST_F(CollectableTest, AGemIsOneCoinAfterItsFlightLands) {
  world.CreateObject("UI")
      ->AddComponent<CoinWorldToUIConverter>();  // no coin to show: ends at once
  world.GetPrefs().SetInt("Coin", 4);
  collector->OnTriggerEnter(Collectable<Gem>(true));
  for (int i = 0; i < 60; ++i) world.Step(0.02f);
  EXPECT_EQ(Coins(), 5);
}

// The corridor as a stage: each build opens one (also after a stage ended since the load), a
// hazard fails it, the end portal succeeds it, and the end panels' return tears a corridor
// still standing down. Hazards answer the player only.
class CorridorStageTest : public CollectableTest {
 protected:
  CorridorStageTest() {
    Object* m = world.CreateObject("Managers");
    m->AddComponent<Managers>();
    m->AddComponent<SceneController>();
    game = m->AddComponent<GameManager>();
    levels = m->AddComponent<LevelManager>();
    levels->StartLevel();
    game->OnStageSuccess.Add([this] { stages.push_back("success"); });
    game->OnStageFail.Add([this] { stages.push_back("fail"); });

    engine::AssetDatabase& db = world.Assets();
    auto& data = db.Add<Tillwork::LevelGeneration::LevelGeneratorData>("Data");
    data._tile = engine::TemplateRef(&db.AddTemplate("Tile", Json::parse(R"({"name": "Tile",
      "components": [{"type": "Tile", "_centerPoint": "Tile", "_endPoint": "Tile"}]})")));
    generator = &db.Add<Tillwork::LevelGeneration::LevelGenerator>("Generator");
    generator->_datas = {&data};
    generator->_townPortal = engine::TemplateRef(&db.AddTemplate(
        "Portal", Json::parse(R"({"name": "Portal", "components": [{"type": "Portal"}]})")));
    Object* arrival = world.CreateObject("Arrival");
    arrival->GetTransform().SetPosition({50, 0, 2});
    Object* c = world.CreateObject("Corridor");
    c->SetActive(false);
    corridor = c->AddComponent<SideCorridor>();
    corridor->generator = generator;
    corridor->arrivalPoint = arrival;
    corridor->storeFloorPoint = {1, 0, 0};
    c->SetActive(true);
  }
  void Build() { generator->Generate(0, 0, 0, Vec3(50, 0, 0), Vec3(0.f), nullptr); }
  [[nodiscard]] Vec3 PlayerAt() const { return collector->GetTransform().Position(); }
  [[nodiscard]] Tillwork::LevelGeneration::Portal* EndPortal() const {
    return generator->_endPortal.Get()->GetComponent<Tillwork::LevelGeneration::Portal>();
  }

  GameManager* game = nullptr;
  LevelManager* levels = nullptr;
  Tillwork::LevelGeneration::LevelGenerator* generator = nullptr;
  SideCorridor* corridor = nullptr;
  std::vector<std::string> stages;
};

TEST_F(CorridorStageTest, EachVisitIsAStageThatAHazardFailsAndTheEndSucceeds) {
  Object* h = world.CreateObject("Hazard");
  auto* hazard = h->AddComponent<CorridorHazard>();
  Object* employee = world.CreateObject("Employee");
  employee->AddComponent<Tillwork::ArcadeIdleMover>()->moverType =
      Tillwork::ArcadeIdleMoverType::EMPLOYEE;
  auto* employeeCollider = employee->AddComponent<engine::BoxCollider>();

  Build();
  ExpectVec(PlayerAt(), {50, 0, 2}, 1e-5f, "put on the first tile");
  hazard->OnTriggerEnter(*employeeCollider);
  EXPECT_TRUE(stages.empty()) << "an employee fails nothing";
  hazard->OnTriggerEnter(*playerCollider);
  EXPECT_EQ(stages, std::vector<std::string>{"fail"});
  EventManager::OnReturnToStore.Invoke(false);
  world.Step(0.02f);
  EXPECT_FALSE(generator->HasLevel()) << "the return tears the corridor down";
  ExpectVec(PlayerAt(), {1, 0, 0}, 1e-5f, "back on the store floor");

  Build();  // a new stage, though one ended since the level loaded
  EndPortal()->OnTriggerEnter(*playerCollider);
  world.Step(0.02f);
  EXPECT_EQ(stages, (std::vector<std::string>{"fail", "success"}));
  ExpectVec(PlayerAt(), Vec3(0.f), 1e-5f, "the end portal's origin");
  EXPECT_EQ(corridor->visits, 2);
}

}  // namespace
