// Cocoa trees, from the shipped template: slot registration, growth into the first free slot
// every growth interval (timer held while every slot is taken), the collection zone that only
// the player's mover opens, the player's pick-up last-grown first, and the employees' GiveToAI.
#include "game/store/trees/PickableTreeSpawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/SeedSlot.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/trees/PickableTreeCollector.h"
#include "game/store/trees/TreeSeedSlot.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::ArcadeIdleMoverType;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;

constexpr float kTick = 0.25f;      // seconds; a frame length that sums exactly
constexpr float kGrowth = 5.f;      // seconds of growth per pod in these tests
constexpr float kPickTime = 0.25f;  // the shipped tree's pick time, seconds

// The shipped assets, one cocoa tree at (2, 0, 6) with a growth time of 5 s, and carriers made
// on demand. The tree and its zone are told of carriers directly, except in the physics test.
class TreeTest : public ::testing::Test {
 protected:
  TreeTest() {
    SetUpGameWorld(world);
    world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    // Placed before it wakes, as in a scene: the markers read their world positions on creation.
    Object* grove = world.CreateObject("Grove");
    grove->GetTransform().SetPosition({2, 0, 6});
    Object* o =
        world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("CocoaTree")), grove);
    tree = o->GetComponent<PickableTreeSpawner>();
    tree->_oreExtractionSec = kGrowth;
    zone = tree->_pickableTreeCollector.Get();
  }

  // A carrier with a collider, a mover of `type` and a pile of 1 × 1 × `room`, far from the tree.
  InventoryManager* MakeCarrier(const std::string& name, ArcadeIdleMoverType type, int room,
                                const Vec3& at = {-8, 0, -8}) {
    const std::string json =
        R"({"name": ")" + name + R"(", "layer": 1,
      "components": [
        {"type": "Rigidbody", "useGravity": false, "isKinematic": true},
        {"type": "BoxCollider", "size": [0.6, 1.6, 0.6]},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": ")" +
        std::string(type == ArcadeIdleMoverType::PLAYER ? "PLAYER" : "EMPLOYEE") + R"("},
        {"type": "InventoryManager", "_arcadeIdleMover": ")" +
        name + R"(",
         "_inventoryVisible": {"stackingPoint": ")" +
        name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": )" +
        std::to_string(room) + R"(, "HeightOffset": 0.25}}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}]})";
    const engine::TemplateRef t(&world.Assets().AddTemplate(name, engine::Json::parse(json)));
    Object* o = world.Instantiate(t);
    o->GetTransform().SetPosition(at);
    return o->GetComponent<InventoryManager>();
  }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world.Step(kTick);
  }
  [[nodiscard]] std::vector<TreeSeedSlot*> Markers() const {
    std::vector<TreeSeedSlot*> m;
    tree->GetObject().GetComponentsInChildren(m);
    return m;
  }
  [[nodiscard]] bool ZoneOpen() const { return zone->GetObject().ActiveSelf(); }
  static engine::Collider& ColliderOf(InventoryManager* m) {
    return *m->GetObject().GetComponent<engine::Collider>();
  }
  static int Held(InventoryManager* m) { return m->_inventoryVisible.pickableIndex; }
  // The pods hanging on the tree, oldest first.
  [[nodiscard]] std::vector<Pickable*> Pods() const {
    std::vector<Pickable*> v;
    for (const auto& r : tree->spawnedPickables) v.push_back(r.Get());
    return v;
  }
  // Pods out of the pool: growing, hanging or carried.
  [[nodiscard]] size_t ActivePods() const {
    std::vector<Pickable*> found;
    world.FindObjectsOfType<Pickable>(found, false);
    return found.size();
  }
  static void ExpectAt(const Pickable& p, const Vec3& at) {
    const Vec3 v = p.GetTransform().Position();
    EXPECT_NEAR(v.x, at.x, 1e-4f);
    EXPECT_NEAR(v.y, at.y, 1e-4f);
    EXPECT_NEAR(v.z, at.z, 1e-4f);
  }
  // Steps until the tree has `count` pods on its pile.
  void GrowTo(size_t count) {
    for (int i = 0; i < 400 && tree->spawnedPickables.size() < count; ++i) world.Step(kTick);
    ASSERT_EQ(tree->spawnedPickables.size(), count);
  }

  engine::World world;
  PickableTreeSpawner* tree = nullptr;
  PickableTreeCollector* zone = nullptr;
};

TEST_F(TreeTest, EachMarkerListsAFreeSlotAtItsPositionInCreationOrder) {
  const std::vector<TreeSeedSlot*> markers = Markers();
  ASSERT_EQ(markers.size(), 3u);
  ASSERT_EQ(tree->seedSpawnerPositions.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(tree->seedSpawnerPositions[k], markers[k]->SeedSlot) << k;
    EXPECT_TRUE(markers[k]->SeedSlot->isAvailable) << k;
  }
  EXPECT_EQ(tree->HasEmptySeedSlot(), markers[0]->SeedSlot);
  EXPECT_FALSE(tree->HasUncollectedSeeds());
  EXPECT_FALSE(ZoneOpen());
  markers[1]->AddToTree();  // a second listing of the same slot
  EXPECT_EQ(tree->seedSpawnerPositions.size(), 4u);
  EXPECT_EQ(tree->seedSpawnerPositions[3], markers[1]->SeedSlot);
}

// Pods start at 5, 10 and 15 s and are listed once grown (1 s of tween), then growth stops. The
// timer ran on while the last pod grew in a still-free slot, so after a pick the next pod starts
// that much sooner than a full growth time, in the freed slot.
TEST_F(TreeTest, PodsGrowInTheFirstFreeSlotEveryGrowthIntervalAndTheTimerHoldsWhileFull) {
  std::vector<float> started;
  std::vector<float> listed;
  float t = 0.f;
  for (size_t made = 0, count = 0; t < 30.f;) {
    world.Step(kTick);
    t += kTick;
    if (ActivePods() != made) started.push_back(t);
    if (tree->spawnedPickables.size() != count) listed.push_back(t);
    made = ActivePods();
    count = tree->spawnedPickables.size();
  }
  ASSERT_EQ(started.size(), 3u);
  ASSERT_EQ(listed.size(), 3u);
  const std::vector<TreeSeedSlot*> markers = Markers();
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(started[k], kGrowth * static_cast<float>(k + 1));
    EXPECT_GT(listed[k], started[k]);
    EXPECT_LE(listed[k], started[k] + PickableTreeSpawner::kGrowSeconds);
    const Pickable* pod = tree->spawnedPickables[k].Get();
    EXPECT_EQ(pod->SeedSlot, tree->seedSpawnerPositions[k]);
    EXPECT_FALSE(tree->seedSpawnerPositions[k]->isAvailable);
    ExpectAt(*pod, markers[k]->GetTransform().Position());
    EXPECT_NEAR(pod->GetTransform().LocalScale().x, pod->DefaultScale().x, 1e-5f) << "full size";
  }
  EXPECT_TRUE(tree->HasUncollectedSeeds());
  EXPECT_EQ(tree->HasEmptySeedSlot(), nullptr);
  const float counted = tree->_currentTimer;  // seconds counted while the last pod grew
  EXPECT_GT(counted, 0.f);
  EXPECT_LE(counted, PickableTreeSpawner::kGrowSeconds);

  InventoryManager* employee = MakeCarrier("Employee", ArcadeIdleMoverType::EMPLOYEE, 3);
  zone->GiveToAI(*employee);  // takes the last-grown pod, from the third slot
  EXPECT_TRUE(tree->seedSpawnerPositions[2]->isAvailable);
  float waited = 0.f;
  while (ActivePods() == 3 && waited < 20.f) {
    world.Step(kTick);
    waited += kTick;
  }
  EXPECT_FLOAT_EQ(waited, kGrowth - counted);
  Seconds(PickableTreeSpawner::kGrowSeconds);
  ASSERT_EQ(tree->spawnedPickables.size(), 3u);
  EXPECT_EQ(tree->spawnedPickables.back()->SeedSlot, tree->seedSpawnerPositions[2]);
  ExpectAt(*tree->spawnedPickables.back().Get(), markers[2]->GetTransform().Position());
}

TEST_F(TreeTest, OnlyThePlayersMoverOpensTheCollectionZone) {
  struct Case {
    const char* name;
    ArcadeIdleMoverType type;
    bool opens;
  };
  int n = 0;
  for (const Case c : {Case{"player", ArcadeIdleMoverType::PLAYER, true},
                       Case{"employee", ArcadeIdleMoverType::EMPLOYEE, false}}) {
    SCOPED_TRACE(c.name);
    InventoryManager* carrier = MakeCarrier("Carrier" + std::to_string(n++), c.type, 3);
    tree->OnTriggerEnter(ColliderOf(carrier));
    EXPECT_EQ(ZoneOpen(), c.opens);
    zone->GetObject().SetActive(false);
    tree->OnTriggerStay(ColliderOf(carrier));  // staying opens it again
    EXPECT_EQ(ZoneOpen(), c.opens);
    tree->OnTriggerExit(ColliderOf(carrier));
    EXPECT_FALSE(ZoneOpen());
  }
}

// Room for 2 at a full tree: 2 pods, the pick time apart, last grown first, their slots freed.
TEST_F(TreeTest, APlayerAtAFullTreeReceivesPodsLastGrownFirstAPickTimeApart) {
  GrowTo(3);
  const std::vector<Pickable*> pods = Pods();
  InventoryManager* player = MakeCarrier("Player", ArcadeIdleMoverType::PLAYER, 2);
  tree->OnTriggerEnter(ColliderOf(player));
  zone->OnTriggerEnter(ColliderOf(player));
  EXPECT_EQ(Held(player), 1);
  EXPECT_EQ(pods[2]->GetObject().Parent(), player->ReturnStackPoint());
  EXPECT_TRUE(tree->seedSpawnerPositions[2]->isAvailable);
  constexpr float kFine = kPickTime / 4.f;  // seconds; a quarter of the pick time
  for (int i = 0; i < 3; ++i) world.Step(kFine);
  EXPECT_EQ(Held(player), 1);
  world.Step(kFine);
  EXPECT_EQ(Held(player), 2);
  EXPECT_EQ(pods[1]->GetObject().Parent(), player->ReturnStackPoint());
  EXPECT_TRUE(tree->seedSpawnerPositions[1]->isAvailable);
  Seconds(2.f);
  EXPECT_EQ(Held(player), 2);  // full
  EXPECT_FALSE(tree->seedSpawnerPositions[0]->isAvailable);

  // Leaving closes the zone, which ends its routine with it.
  tree->OnTriggerExit(ColliderOf(player));
  EXPECT_FALSE(ZoneOpen());
  EXPECT_EQ(tree->spawnedPickables.size(), 1u);
}

TEST_F(TreeTest, GiveToAIHandsOnePodPerCallOnlyWithRoomAndAPod) {
  InventoryManager* employee = MakeCarrier("Employee", ArcadeIdleMoverType::EMPLOYEE, 2);
  zone->GiveToAI(*employee);  // no pod yet
  EXPECT_EQ(Held(employee), 0);
  GrowTo(3);
  zone->GiveToAI(*employee);
  EXPECT_EQ(Held(employee), 1);
  EXPECT_EQ(tree->spawnedPickables.size(), 2u);
  zone->GiveToAI(*employee);
  zone->GiveToAI(*employee);  // full: nothing leaves the tree
  EXPECT_EQ(Held(employee), 2);
  ASSERT_EQ(tree->spawnedPickables.size(), 1u);
  EXPECT_FALSE(tree->seedSpawnerPositions[0]->isAvailable);
  EXPECT_TRUE(tree->seedSpawnerPositions[1]->isAvailable);
  EXPECT_TRUE(tree->seedSpawnerPositions[2]->isAvailable);
  EXPECT_TRUE(tree->HasUncollectedSeeds());
}

// Through the physics: a player body standing in the tree's volume opens the zone, whose own
// volume then hands it pods; stepping out closes it.
TEST_F(TreeTest, APlayerBodyStandingAtTheTreeIsHandedPodsThroughTheTriggerVolumes) {
  GrowTo(3);
  InventoryManager* player = MakeCarrier("Player", ArcadeIdleMoverType::PLAYER, 3, {2, 0, 6.5f});
  Seconds(1.f);
  EXPECT_TRUE(ZoneOpen());
  EXPECT_EQ(Held(player), 3);
  player->GetTransform().SetPosition({-8, 0, -8});
  player->GetObject().GetComponent<engine::Rigidbody>()->MovePosition({-8, 0, -8});
  Seconds(0.5f);
  EXPECT_FALSE(ZoneOpen());
}

}  // namespace
