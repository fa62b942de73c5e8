// The shipped store, loaded headless as the program loads it: the pod shelf first among the
// shelves, every place a customer must walk to reachable on the navigation mesh, and the whole
// customer loop with the shelf kept stocked by the test and the player standing at the counter:
// customers spawn, walk to the shelf, take pods, queue, are served and pay. Every pod that leaves
// the shelf leaves the store with a customer that paid for it, and the money made is exactly
// the pods' sell values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include <engine/Label.h>
#include <engine/render/Sprite.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/SilentAudioBackend.h>
#include <engine/input/Input.h>
#include <engine/navigation/NavMeshPath.h>
#include <engine/navigation/NavigationSystem.h>
#include <engine/physics/Bounds.h>
#include <engine/physics/Collider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/ui/FollowCamera.h>

#include "game/GameSetup.h"
#include "support/ShippedLevelFixture.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/Sounds.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/cashier/CashierMoneySpawner.h"
#include "game/store/customers/Customer.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/ShelfSlot.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/kit/stations/PickableSellerBase.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/cashier/Cardboard.h"
#include "game/store/factories/Factory.h"
#include "game/store/factories/PickableCollectorMultipleCondition.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"
#include "game/store/props/TrashCollector.h"
#include "game/store/progression/CacaoTutorial.h"
#include "game/store/progression/TutorialCamera.h"
#include "game/store/progression/UnlockerManager.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

class StoreLevelTest : public ShippedLevelFixture {
 protected:
  StoreLevelTest() : ShippedLevelFixture("cs-store") {}

  engine::Object* Find(const char* path) const {
    return world_->Scenes().GetSceneByName("Level 1")->Find(path);
  }

  MarketShelf* FirstShelf() const {
    std::vector<MarketShelf*> shelves;
    world_->FindObjectsOfType<MarketShelf>(shelves, false);
    return shelves.empty() ? nullptr : shelves.front();
  }

  // Fills every free slot with a fresh pod, as a carrier's transfer would; returns the pods added.
  int Restock(MarketShelf& shelf) {
    int added = 0;
    while (shelf.CanPlaceInMarket()) {
      Tillwork::Pickables::Pickable* pod = shelf.pickableToSend->TakeFromPool();
      if (!pod) break;
      ++shelf.currentCapacityOfShelf;
      shelf.OnJump(*pod);
      ++added;
    }
    return added;
  }
};

TEST_F(StoreLevelTest, ThePodShelfComesFirstAndEveryCustomerStopIsReachable) {
  ASSERT_NO_FATAL_FAILURE(Load());
  MarketShelf* shelf = FirstShelf();
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(shelf->GetObject().Path(), "Shelves/Pod Shelf");
  EXPECT_EQ(shelf->MaximumCapacityOfShelf, 8);

  auto* customers = world_->FindObjectOfType<CustomerManager>();
  ASSERT_TRUE(customers && customers->centerPoint.Get());
  CashierManager* cashiers = CashierManager::Instance(*world_);
  ASSERT_TRUE(cashiers && cashiers->Cashier.Get() && cashiers->customerExitPosition.Get());
  const Cashier& cashier = *cashiers->Cashier.Get();
  ASSERT_GE(static_cast<int>(cashier.cashierLineTransforms.size()), cashier.maximumCountOfLine);

  // A destination counts as reached when the path ends within a customer's stopping reach of it.
  auto& nav = engine::NavigationSystem::Of(*world_);
  const Vec3 spawn = customers->centerPoint.Get()->GetTransform().Position();
  auto reach = [&](const Vec3& from, const Vec3& to, float within, const std::string& what) {
    engine::NavMeshPath path;
    const auto status = nav.CalculatePath(from, to, path);
    ASSERT_NE(status, engine::NavMeshPathStatus::Invalid) << what;
    ASSERT_FALSE(path.corners.empty()) << what;
    const Vec3 end = path.corners.back();
    EXPECT_LE(glm::distance(Vec3(end.x, 0.f, end.z), Vec3(to.x, 0.f, to.z)), within) << what;
  };
  const Vec3 shelfAt = shelf->GetTransform().Position();
  reach(spawn, shelfAt, Customer::kShelfReachDistance, "spawn to shelf");
  for (size_t i = 0; i < cashier.cashierLineTransforms.size(); ++i)
    reach(shelfAt, cashier.cashierLineTransforms[i].Get()->GetTransform().Position(),
          Customer::kLineReachDistance, "shelf to line position " + std::to_string(i));
  reach(cashier.cashierLineTransforms[0].Get()->GetTransform().Position(),
        cashiers->customerExitPosition.Get()->GetTransform().Position(), 0.3f, "counter to exit");
}

// What the test saw of one customer while it was in the store.
struct Seen {
  engine::Ref<Customer> ref;
  Customer* at = nullptr;  // the address while it lives
  int collected = 0;
  bool atShelf = false;
  bool inLine = false;
  bool paid = false;
  bool gone = false;
};

TEST_F(StoreLevelTest, CustomersBuyFromTheStockedShelfQueueAndPayTheirPodsAtTheStaffedCounter) {
  ASSERT_NO_FATAL_FAILURE(Load());
  MarketShelf* shelf = FirstShelf();
  CashierManager* cashiers = CashierManager::Instance(*world_);
  ASSERT_TRUE(shelf && cashiers && cashiers->Cashier.Get());
  Cashier& cashier = *cashiers->Cashier.Get();
  CashierMoneySpawner* pile = cashier.CashierMoneySpawner.Get();
  ASSERT_NE(pile, nullptr);
  auto* money = world_->Assets().Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money");
  ASSERT_NE(money, nullptr);
  const int moneyBefore = money->RuntimeValue();

  // The player staffs the counter: it stands in the cashier's volume (and nowhere near the shelf).
  engine::Object* player = Find("Player");
  ASSERT_NE(player, nullptr);
  std::vector<engine::Collider*> colliders;
  cashier.GetObject().GetComponents<engine::Collider>(colliders);
  const engine::Collider* volume = nullptr;
  for (const engine::Collider* c : colliders)
    if (c->IsTrigger()) volume = c;
  ASSERT_NE(volume, nullptr);
  const Vec3 staff = volume->WorldBounds().center;
  player->GetTransform().SetPosition(Vec3(staff.x, 0.f, staff.z));

  int stocked = Restock(*shelf);
  std::vector<Seen> seen;
  int maxPile = 0;
  auto observe = [&] {
    for (Seen& s : seen) {
      if (s.gone || s.ref.Get()) continue;
      s.gone = true;  // removed since the last frame
    }
    std::vector<Customer*> live;
    world_->FindObjectsOfType<Customer>(live, false);
    for (Customer* c : live) {
      Seen* entry = nullptr;
      for (Seen& s : seen)
        if (!s.gone && s.at == c) entry = &s;
      if (!entry) {
        seen.push_back({engine::Ref<Customer>(c), c});
        entry = &seen.back();
      }
      entry->collected = c->totalCollectedCount;
      entry->atShelf = entry->atShelf || c->CustomerState == CustomerState::PickUpItems;
      entry->inLine = entry->inLine || c->TransformOfLine.Get() != nullptr;
      entry->paid = c->customerHasPaid;
    }
    maxPile = std::max(maxPile, pile->PileCount());
  };

  // Two minutes of trade, then no new customers: the ones in the store finish their visit.
  const int trade = static_cast<int>(120.f / kFrame);
  CustomerManager* customers = world_->FindObjectOfType<CustomerManager>();
  ASSERT_NE(customers, nullptr);
  for (int frame = 0; frame < trade + static_cast<int>(90.f / kFrame); ++frame) {
    if (frame == trade) customers->canSpawnEnemies = false;
    world_->Step(kFrame);
    stocked += Restock(*shelf);
    observe();
    bool anyLeft = false;
    for (const Seen& s : seen) anyLeft = anyLeft || !s.gone;
    if (frame > trade + static_cast<int>(5.f / kFrame) && !anyLeft) break;
  }
  Seconds(2.f);  // money still flying to a carrier lands
  observe();

  ASSERT_GE(seen.size(), 6u) << "traffic grows as customers pay";
  int sold = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    const Seen& s = seen[i];
    SCOPED_TRACE(testing::Message() << "customer " << i);
    EXPECT_TRUE(s.gone) << "every customer leaves";
    EXPECT_TRUE(s.atShelf);
    EXPECT_TRUE(s.inLine);
    EXPECT_TRUE(s.paid) << "nobody leaves without paying";
    EXPECT_GE(s.collected, 1);
    EXPECT_LE(s.collected, Customer::kMaxItems);
    sold += s.collected;
  }
  const int onShelf = shelf->totalShelvesInMarket - shelf->CountOfAvailableShelf();
  EXPECT_EQ(stocked - onShelf, sold) << "every pod that left the shelf left with a paying customer";
  EXPECT_EQ(cashier.servedCustomers, static_cast<int>(seen.size()));
  EXPECT_GT(maxPile, 0) << "money appears on the pile";
  // A pod's sell value each, on the pile or already picked up by the player standing at the
  // counter.
  const auto* pod = world_->Assets().Find<Tillwork::Pickables::PickableData>("CocoaPodData");
  ASSERT_NE(pod, nullptr);
  EXPECT_EQ(pile->PileCount() + (money->RuntimeValue() - moneyBefore), pod->SellValue * sold);
}

// The player standing on the customers' way from the door to the pod shelf: every customer
// walks round it, never closer than 0.6 units centre to centre, and still reaches the shelf; the
// player is not shoved about.
TEST_F(StoreLevelTest, CustomersWalkRoundAPlayerStandingInTheirWay) {
  ASSERT_NO_FATAL_FAILURE(Load());
  MarketShelf* shelf = FirstShelf();
  auto* customers = world_->FindObjectOfType<CustomerManager>();
  ASSERT_TRUE(shelf && customers && customers->centerPoint.Get());
  engine::NavMeshPath path;
  ASSERT_NE(engine::NavigationSystem::Of(*world_).CalculatePath(
                customers->centerPoint.Get()->GetTransform().Position(),
                shelf->GetTransform().Position(), path),
            engine::NavMeshPathStatus::Invalid);
  ASSERT_GE(path.corners.size(), 2u);
  // A third of the way along, well before the customers stop within reach of the shelf.
  float left = path.Length() / 3.f;
  Vec3 standAt = path.corners.front();
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const float leg = glm::distance(path.corners[i - 1], path.corners[i]);
    if (leg >= left) {
      standAt = path.corners[i - 1] + (path.corners[i] - path.corners[i - 1]) * (left / leg);
      break;
    }
    left -= leg;
  }
  standAt.y = 0.f;
  engine::Object* player = Find("Player");
  ASSERT_NE(player, nullptr);
  player->GetTransform().SetPosition(standAt);
  Seconds(0.5f);
  const Vec3 stood = player->GetTransform().Position();

  struct Passer {
    engine::Ref<Customer> ref;
    float closest = 1e9f;
    bool atShelf = false;
  };
  std::vector<Passer> passers;
  for (int frame = 0; frame < static_cast<int>(25.f / kFrame); ++frame) {
    world_->Step(kFrame);
    Restock(*shelf);
    std::vector<Customer*> live;
    world_->FindObjectsOfType<Customer>(live, false);
    for (Customer* c : live) {
      auto it = std::find_if(passers.begin(), passers.end(),
                             [c](const Passer& p) { return p.ref.Get() == c; });
      if (it == passers.end()) it = passers.insert(passers.end(), Passer{engine::Ref<Customer>(c)});
      const Vec3 at = c->GetTransform().Position();
      const Vec3 me = player->GetTransform().Position();
      it->closest = std::min(it->closest, glm::distance(Vec3(at.x, 0, at.z), Vec3(me.x, 0, me.z)));
      it->atShelf = it->atShelf || c->CustomerState != CustomerState::GoToShelf;
    }
  }
  ASSERT_GE(passers.size(), 2u) << "the shelf's first customers came in";
  for (size_t i = 0; i < passers.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "customer " << i);
    EXPECT_GT(passers[i].closest, 0.6f);
    EXPECT_TRUE(passers[i].atShelf);
  }
  EXPECT_LT(glm::distance(player->GetTransform().Position(), stood), 0.05f)
      << "nobody shoved the player";
}

// A stored chain position reopens exactly the zones before it: with four paid, the trees of zone 0,
// the chocolate factory, the bar shelf and the cashier employee (who then staffs the counter
// instead of the player), and nothing of the later zones.
TEST_F(StoreLevelTest, AStoredChainPositionReopensThePaidZonesAndTheCashierEmployee) {
  world_->GetPrefs().SetInt("UnlockerIndex", 5);
  ASSERT_NO_FATAL_FAILURE(Load());
  auto active = [&](const char* path) {
    const engine::Object* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->ActiveSelf();
  };
  EXPECT_TRUE(active("Trees/Tree 3") && active("Trees/Tree 4"));
  EXPECT_TRUE(active("Machines/Chocolate Factory") && active("Shelves/Bar Shelf"));
  EXPECT_TRUE(active("Upgrades/Player Upgrade Station"));
  EXPECT_FALSE(active("Trees/Tree 5") || active("Trees/Tree 6") ||
               active("Machines/Praline Machine") || active("Upgrades/Staff Station"));
  EXPECT_FALSE(active("Unlock Zones/Zone 0") || active("Unlock Zones/Zone 1") ||
               active("Unlock Zones/Zone 2") || active("Unlock Zones/Zone 3") ||
               active("Unlock Zones/Zone 4"));
  EXPECT_TRUE(active("Unlock Zones/Zone 5"));
  EXPECT_TRUE(active("Cashier Counter/Cashier Employee"));
  CashierManager* cashiers = CashierManager::Instance(*world_);
  ASSERT_TRUE(cashiers && cashiers->Cashier.Get());
  EXPECT_TRUE(cashiers->Cashier.Get()->cashierAIHasUnlocked);
  EXPECT_EQ(world_->GetPrefs().GetInt("Cashier", 0), 1);
}

// A camera visit flies: from the player standing in zone 0 to zone 4 (the cashier's), across the
// store, the camera comes within 0.1 units of its place over the zone (its clamped place) in 0.6
// to 1.0 s, and its first frame neither jumps nor turns the view. (An unlock's second visit lasts
// only 0.5 s before the first visit's end calls the camera back, so it turns back before it gets
// there.)
TEST_F(StoreLevelTest, ACameraVisitFliesToItsPlaceInUnderASecond) {
  ASSERT_NO_FATAL_FAILURE(Load());
  auto* camera = Find("Main Camera")->GetComponent<engine::FollowCamera>();
  auto* visits = Find("Main Camera")->GetComponent<TutorialCamera>();
  engine::Object* player = Find("Player");
  engine::Object* next = Find("Unlock Zones/Zone 4");
  ASSERT_TRUE(camera && visits && player && next);
  player->GetTransform().SetPosition(Find("Unlock Zones/Zone 0")->GetTransform().Position());
  Seconds(3.f);  // the camera settles over the player
  engine::Transform& view = camera->GetTransform();
  const Vec3 from = view.Position();
  const Vec3 forward = view.Forward();
  const Vec3 goal = camera->FocusOf(next->GetTransform().Position()) + camera->offset;
  ASSERT_GT(glm::distance(from, goal),
            13.f);  // across the store, as far as the camera's clamp lets it go

  visits->MoveTowardsTargetAndBack(next);
  world_->Step(kFrame);
  EXPECT_LT(glm::distance(view.Position(), from), 0.1f * glm::distance(from, goal)) << "no cut";
  EXPECT_GT(glm::dot(view.Forward(), forward), std::cos(glm::radians(1.f)))
      << "the view pans, it does not turn";
  float seconds = kFrame;
  while (glm::distance(view.Position(), goal) > 0.1f && seconds < 2.f) {
    world_->Step(kFrame);
    seconds += kFrame;
  }
  EXPECT_GE(seconds, 0.6f);
  EXPECT_LE(seconds, 1.0f);
}

// Every unlock of the shipped chain ends on the unlock chime: the zone's own StopSound (which
// cuts what the sound board plays, here a pick-up just landed) comes first, the chime after it,
// although the sound board lives in the start-up scene.
TEST_F(StoreLevelTest, EveryUnlockOfTheChainEndsOnTheChime) {
  ASSERT_NO_FATAL_FAILURE(Load());
  auto* money = world_->Assets().Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money");
  auto* chime = world_->Assets().Find<engine::AudioClip>("Unlock");
  UnlockerManager* chain = UnlockerManager::Instance(*world_);
  Sounds* board = Sounds::Instance(*world_);
  ASSERT_TRUE(money && chime && chain && board);
  const auto& voices =
      static_cast<engine::SilentAudioBackend&>(world_->GetSystem<engine::AudioSystem>()->Backend())
          .Voices();
  // Repeats sound the chime's pitched copies in turn.
  auto chiming = [&] {
    for (const auto& v : voices)
      if (&v.clip->Original() == chime) return true;
    return false;
  };
  engine::Object* player = Find("Player");
  ASSERT_EQ(chain->Unlockers.size(), 14u);
  money->SetRuntimeValue(10000);
  for (int zone = 0; zone < 14; ++zone) {
    SCOPED_TRACE(testing::Message() << "zone " << zone);
    ASSERT_EQ(chain->unlockIndex, zone);
    Seconds(4.f);  // the last visit is over: the player may move again
    EXPECT_FALSE(chiming());
    player->GetTransform().SetPosition(chain->ZoneAt(zone)->GetTransform().Position());
    int frames = 0;
    while (chain->unlockIndex == zone && ++frames < 600) {
      board->PlayPickup();  // money landing on the player
      world_->Step(kFrame);
    }
    ASSERT_EQ(chain->unlockIndex, zone + 1);
    EXPECT_TRUE(chiming());
    EXPECT_EQ(&voices.back().clip->Original(), chime);
  }
}

// The cocoa hint stands over the first trees for its 3 s at start, then goes.
TEST_F(StoreLevelTest, TheCocoaHintShowsForThreeSecondsAtStart) {
  ASSERT_NO_FATAL_FAILURE(Load());  // the level has run 0.5 s
  auto* tutorial = world_->FindObjectOfType<CacaoTutorial>();
  ASSERT_NE(tutorial, nullptr);
  engine::Object* hint = tutorial->pickupcacaotext.Get();
  ASSERT_NE(hint, nullptr);
  const auto* label = hint->GetComponent<engine::Label>();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->Text().empty());
  EXPECT_TRUE(hint->ActiveInHierarchy());
  Seconds(2.f);
  EXPECT_TRUE(hint->ActiveInHierarchy());
  Seconds(1.f);
  EXPECT_FALSE(hint->ActiveInHierarchy());
}

// The centre of the first trigger volume on an object: where a carrier stands to use a station.
const engine::Collider* TriggerOf(const engine::Object& o) {
  std::vector<engine::Collider*> colliders;
  o.GetComponents<engine::Collider>(colliders);
  for (const engine::Collider* c : colliders)
    if (c->IsTrigger()) return c;
  return nullptr;
}

// The whole chain in order: each zone's name, price, and what paying it switches on. Each unlock
// switches on exactly its own contents, switches the zone off and brings up the next zone.
TEST_F(StoreLevelTest, EachZoneOfTheChainOpensExactlyItsContents) {
  struct Step {
    int price;
    std::set<std::string> opens;
    int zone = -1;  // the plan's zone number in the zone's name, where it is not the position
  };
  const std::vector<Step> chain = {
      {15, {"Trees/Tree 3", "Trees/Tree 4"}},
      {40, {"Machines/Chocolate Factory"}},
      {60, {"Shelves/Bar Shelf"}},
      {120, {"Upgrades/Player Upgrade Station"}},
      {150, {"Cashier Counter/Cashier Employee"}},
      {200, {"Upgrades/Staff Station"}},
      {250, {"Machines/Praline Machine", "Machines/Hazelnut Crate"}},
      {300, {"Shelves/Praline Shelf"}},
      {350, {"Trees/Tree 5", "Trees/Tree 6"}},
      {400, {"Machines/Drop Factory", "Shelves/Drop Shelf"}},
      {440, {"Machines/Cookie Machine", "Shelves/Cookie Shelf"}},
      {560, {"Machines/Candy Machine", "Shelves/Candy Shelf"}},
      {450, {"Export Dock"}},
      {450, {"Corridor/Entrance"}},
  };
  ASSERT_NO_FATAL_FAILURE(Load());
  UnlockerManager* manager = UnlockerManager::Instance(*world_);
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Unlockers.size(), chain.size());

  // Whether each placed thing is switched on: the stations, shelves, trees, props and zones.
  auto snapshot = [&] {
    std::map<std::string, bool> on;
    for (const char* root : {"Trees", "Machines", "Shelves", "Props", "Upgrades", "Unlock Zones"}) {
      const engine::Object* r = Find(root);
      EXPECT_NE(r, nullptr) << root;
      if (!r) continue;
      for (const auto& c : r->Children()) on[c->Path()] = c->ActiveSelf();
    }
    on["Cashier Counter/Cashier Employee"] = Find("Cashier Counter/Cashier Employee")->ActiveSelf();
    on["Corridor/Entrance"] = Find("Corridor/Entrance")->ActiveSelf();
    on["Export Dock"] = Find("Export Dock")->ActiveSelf();
    return on;
  };
  for (size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "chain position " << i);
    Tillwork::Unlocker* zone = manager->ZoneAt(static_cast<int>(i));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetObject().Path(),
              "Unlock Zones/Zone " +
                  std::to_string(chain[i].zone < 0 ? static_cast<int>(i) : chain[i].zone));
    EXPECT_EQ(zone->_requiredResource, chain[i].price);
    EXPECT_TRUE(zone->GetObject().ActiveSelf()) << "the current zone stands";
    const auto before = snapshot();
    zone->_onUnlocked.Invoke();
    world_->Step(kFrame);
    const auto after = snapshot();
    std::set<std::string> opened, closed;
    for (const auto& [path, was] : before) {
      const bool now = after.at(path);
      if (now && !was) opened.insert(path);
      if (was && !now) closed.insert(path);
    }
    std::set<std::string> expected = chain[i].opens;
    if (i + 1 < chain.size())
      expected.insert("Unlock Zones/Zone " + std::to_string(chain[i + 1].zone < 0
                                                                ? static_cast<int>(i + 1)
                                                                : chain[i + 1].zone));
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(closed, std::set<std::string>{zone->GetObject().Path()});
  }
}

// With the whole store open, every place a carrier or a customer stands is on the navigation mesh,
// reached from the door: each zone, each machine's intake and output zone, the hazelnut crate's
// hand-out, each shelf, the money and the trash bin; and the floor within 1.5 units of the world's
// origin is clear of anything solid.
TEST_F(StoreLevelTest, EveryStopOfTheWholeStoreIsReachableAndTheMiddleStaysOpen) {
  world_->GetPrefs().SetInt("UnlockerIndex", 13);
  ASSERT_NO_FATAL_FAILURE(Load());
  auto& nav = engine::NavigationSystem::Of(*world_);
  const Vec3 door = Find("Customers/Spawn Point")->GetTransform().Position();
  auto reach = [&](const Vec3& to, float within, const std::string& what) {
    engine::NavMeshPath path;
    const auto status = nav.CalculatePath(door, to, path);
    ASSERT_NE(status, engine::NavMeshPathStatus::Invalid) << what;
    ASSERT_FALSE(path.corners.empty()) << what;
    const Vec3 end = path.corners.back();
    EXPECT_LE(glm::distance(Vec3(end.x, 0.f, end.z), Vec3(to.x, 0.f, to.z)), within) << what;
  };
  // A volume counts as reached when the walk ends with the carrier's centre inside it (by 0.1 at
  // least): some have a solid middle (the bin), so the walk ends beside that.
  auto reachVolume = [&](const engine::Object& o, const std::string& what) {
    const engine::Collider* volume = TriggerOf(o);
    ASSERT_NE(volume, nullptr) << what;
    const auto bounds = volume->WorldBounds();
    engine::NavMeshPath path;
    ASSERT_NE(nav.CalculatePath(door, bounds.center, path), engine::NavMeshPathStatus::Invalid)
        << what;
    ASSERT_FALSE(path.corners.empty()) << what;
    const Vec3 end = path.corners.back();
    EXPECT_LE(std::fabs(end.x - bounds.center.x), bounds.extents.x - 0.1f) << what;
    EXPECT_LE(std::fabs(end.z - bounds.center.z), bounds.extents.z - 0.1f) << what;
  };

  UnlockerManager* manager = UnlockerManager::Instance(*world_);
  ASSERT_NE(manager, nullptr);
  for (size_t i = 0; i < manager->Unlockers.size(); ++i) {
    Tillwork::Unlocker* zone = manager->ZoneAt(static_cast<int>(i));
    ASSERT_NE(zone, nullptr);
    reachVolume(zone->GetObject(), zone->GetObject().Path());
  }
  int stations = 0;
  std::vector<Tillwork::Pickables::PickableCollectorStockpiler*> stockpilers;
  world_->FindObjectsOfType(stockpilers);
  for (auto* m : stockpilers)
    reachVolume(m->GetObject(), m->GetObject().Path() + " intake"), ++stations;
  std::vector<Tillwork::Pickables::PickableCollectorMultipleCondition*> producers;
  world_->FindObjectsOfType(producers);
  for (auto* m : producers)
    reachVolume(m->GetObject(), m->GetObject().Path() + " intake"), ++stations;
  EXPECT_EQ(stations, 4) << "chocolate, drop, candy and praline";
  std::vector<Tillwork::PickableSourceCollector*> handOuts;
  world_->FindObjectsOfType(handOuts);
  EXPECT_EQ(handOuts.size(), 7u) << "five machines, the hazelnut crate and the money";
  for (auto* z : handOuts) reachVolume(z->GetObject(), z->GetObject().Path());
  std::vector<MarketShelf*> shelves;
  world_->FindObjectsOfType(shelves);
  EXPECT_EQ(shelves.size(), 6u);
  for (MarketShelf* shelf : shelves)
    reach(shelf->GetTransform().Position(), Customer::kShelfReachDistance,
          shelf->GetObject().Path());
  std::vector<TrashCollector*> bins;
  world_->FindObjectsOfType(bins);
  ASSERT_EQ(bins.size(), 1u);
  reachVolume(bins.front()->GetObject(), "trash bin");
  // The export dock's two counters, which buy from the player only: staff and customers walking
  // over them keep their goods.
  std::vector<Tillwork::PickableSellerBase*> counters;
  world_->FindObjectsOfType(counters);
  EXPECT_EQ(counters.size(), 2u);
  for (const auto* c : counters) {
    reachVolume(c->GetObject(), c->GetObject().Path());
    EXPECT_TRUE(c->_playerOnly) << c->GetObject().Path();
  }

  // The middle: nothing solid stands over the floor within 1.5 units of the origin.
  std::vector<engine::Collider*> colliders;
  world_->FindObjectsOfType(colliders);
  for (const engine::Collider* c : colliders) {
    if (c->IsTrigger() || !c->GetObject().ActiveInHierarchy()) continue;
    const auto b = c->WorldBounds();
    if (b.center.y + b.extents.y <= 0.01f) continue;  // the floor itself
    const float dx = std::max(0.f, std::fabs(b.center.x) - b.extents.x);
    const float dz = std::max(0.f, std::fabs(b.center.z) - b.extents.z);
    EXPECT_GE(std::hypot(dx, dz), 1.5f) << c->GetObject().Path();
  }
  reach(Vec3(0.f), 0.1f, "the origin");
}

// Every shelved kind has its place in the box, with room for the most a customer buys, and every
// shelf shows its product's picture in the customers' bubbles, each shelf its own.
TEST_F(StoreLevelTest, TheBoxHasPlacesForEveryShelvedKindAndEveryShelfItsPicture) {
  world_->GetPrefs().SetInt("UnlockerIndex", 12);
  ASSERT_NO_FATAL_FAILURE(Load());
  CashierManager* cashiers = CashierManager::Instance(*world_);
  ASSERT_TRUE(cashiers && cashiers->Cashier.Get());
  engine::Object* box = world_->Instantiate(cashiers->Cashier.Get()->cardboardBox);
  ASSERT_NE(box, nullptr);
  const Cardboard* cardboard = box->GetComponent<Cardboard>();
  ASSERT_NE(cardboard, nullptr);
  std::vector<MarketShelf*> shelves;
  world_->FindObjectsOfType(shelves);
  ASSERT_EQ(shelves.size(), 6u);
  std::set<std::string> pictures;
  for (MarketShelf* shelf : shelves) {
    SCOPED_TRACE(shelf->GetObject().Path());
    EXPECT_FALSE(shelf->marketShelfPng.empty());
    EXPECT_NE(world_->Assets().Find<engine::Sprite>(shelf->marketShelfPng), nullptr)
        << shelf->marketShelfPng;
    pictures.insert(shelf->marketShelfPng);
    ASSERT_NE(shelf->pickableToSend, nullptr);
    Tillwork::Pickables::Pickable* item = shelf->pickableToSend->TakeFromPool();
    ASSERT_NE(item, nullptr);
    const Cardboard::SlotList* places = cardboard->SlotToUse(*item);
    ASSERT_NE(places, nullptr);
    EXPECT_GE(static_cast<int>(places->size()), Customer::kMaxItems);
    shelf->pickableToSend->PutBackToPool(item);
  }
  EXPECT_EQ(pictures.size(), shelves.size());
}

// The employees' cocoa factory is the last factory in the scene's order whose input is pods: the
// chocolate factory, not the drop factory.
TEST_F(StoreLevelTest, TheLastFactoryThatTakesPodsIsTheChocolateFactory) {
  world_->GetPrefs().SetInt("UnlockerIndex", 12);
  ASSERT_NO_FATAL_FAILURE(Load());
  std::vector<Factory*> factories;
  world_->FindObjectsOfType(factories);
  const Factory* cocoa = nullptr;
  int takingPods = 0;
  for (const Factory* f : factories) {
    const auto* machine = f->ReturnStockPiler();
    ASSERT_TRUE(machine && machine->_ruleset);
    if (machine->_ruleset->InputPoolerSO->AssetName() != "CocoaPodPool") continue;
    cocoa = f;
    ++takingPods;
  }
  EXPECT_EQ(takingPods, 2);
  ASSERT_NE(cocoa, nullptr);
  EXPECT_EQ(cocoa->GetObject().Path(), "Machines/Chocolate Factory");
}

// What the praline machine makes of what a carrier brings: the recipe is 2 bars and 1 hazelnut,
// but every used-up count earns a credit and each praline costs two, so hazelnuts alone make one
// praline per two, bars alone one per four, and 2 bars with 1 hazelnut one.
TEST_F(StoreLevelTest, ThePralineMachineTurnsWhatACarrierBringsIntoPralinesAtTheRecordedRate) {
  struct Case {
    int bars, hazelnuts, pralines;
  };
  for (const Case& c : {Case{0, 6, 3}, Case{0, 2, 1}, Case{4, 0, 1}, Case{2, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.bars << " bars, " << c.hazelnuts << " hazelnuts");
    TearDown();
    SetUp();
    world_->GetPrefs().SetInt("UnlockerIndex", 12);
    ASSERT_NO_FATAL_FAILURE(Load());
    engine::Object* machine = Find("Machines/Praline Machine");
    ASSERT_NE(machine, nullptr);
    auto* producer =
        machine->GetComponent<Tillwork::Pickables::PickableCollectorMultipleCondition>();
    ASSERT_NE(producer, nullptr);
    engine::Object* player = Find("Player");
    auto* inventory = player->GetComponent<Tillwork::InventoryManager>();
    ASSERT_NE(inventory, nullptr);
    auto give = [&](const char* pool, int n) {
      auto* kind = world_->Assets().Find<Tillwork::Pools::PickablePoolerSO>(pool);
      ASSERT_NE(kind, nullptr);
      for (int i = 0; i < n; ++i) inventory->AddPickable(kind->TakeFromPool());
    };
    give("ChocolateBarPool", c.bars);
    give("HazelnutPool", c.hazelnuts);
    Seconds(1.f);  // the items land on the pile
    const Vec3 intake = TriggerOf(*machine)->WorldBounds().center;
    player->GetTransform().SetPosition(Vec3(intake.x, 0.f, intake.z));
    Seconds(12.f);
    EXPECT_TRUE(inventory->IsInventoryEmpty());
    EXPECT_EQ(static_cast<int>(producer->spawnedPickables.size()), c.pralines);
  }
}

// The hazelnut crate hands out slowly: a nut every 5 s onto a pile that holds 8.
TEST_F(StoreLevelTest, TheHazelnutCrateFillsItsPileSlowly) {
  world_->GetPrefs().SetInt("UnlockerIndex", 12);
  ASSERT_NO_FATAL_FAILURE(Load());
  engine::Object* crate = Find("Machines/Hazelnut Crate");
  ASSERT_NE(crate, nullptr);
  auto* source = crate->GetComponent<Tillwork::PickableCollectorBase>();
  ASSERT_NE(source, nullptr);
  const int first = source->PileCount();
  Seconds(20.f);
  const int later = source->PileCount();
  EXPECT_GE(later - first, 3);
  EXPECT_LE(later - first, 5);
  Seconds(40.f);
  EXPECT_EQ(source->PileCount(), 8);
}

}  // namespace
