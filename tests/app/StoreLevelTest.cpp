// The shipped store, loaded headless as the program loads it: the pod shelf first among the
// shelves, every place a customer must walk to reachable on the navigation mesh, and the whole
// customer loop with the shelf kept stocked by the test and the player standing at the counter:
// customers spawn, walk to the shelf, take pods, queue, are served and pay. Every pod that leaves
// the shelf leaves the store with a customer that paid for it, and the money made is exactly
// the pods' sell values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/Sounds.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/cashier/CashierMoneySpawner.h"
#include "game/store/customers/Customer.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/ShelfSlot.h"
#include "game/store/progression/CacaoTutorial.h"
#include "game/store/progression/TutorialCamera.h"
#include "game/store/progression/UnlockerManager.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;  // seconds, as the program steps headless

class StoreLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = fs::temp_directory_path() / ("cs-store-" + std::to_string(::getpid()));
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    const fs::path assets = fs::path(CS_SOURCE_DIR) / "assets";
    world_ = std::make_unique<engine::World>(engine::WorldConfig{1, dataDir_, assets});
    world_->AddSystem(std::make_unique<engine::Input>(*world_));
    SetUpGameWorld(*world_);
    std::string error;
    ASSERT_TRUE(engine::PhysicsWorld::Of(*world_).LoadSettings(assets / "physics.json", &error)) << error;
    ASSERT_TRUE(engine::LoadProject(*world_, assets, &error)) << error;
  }

  // Opens the program's first scene; it brings the interface, then the level after its delays.
  void Load() {
    std::string error;
    ASSERT_TRUE(world_->Scenes().LoadScene(world_->Scenes().BuildList().front().name, &error)) << error;
    for (int i = 0; i < 600 && !world_->Scenes().GetSceneByName("Level 1"); ++i) world_->Step(kFrame);
    Seconds(0.5f);
    ASSERT_NE(world_->Scenes().GetSceneByName("Level 1"), nullptr);
  }
  void TearDown() override {
    world_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kFrame); i < n; ++i) world_->Step(kFrame);
  }

  engine::Object* Find(const char* path) const { return world_->Scenes().GetSceneByName("Level 1")->Find(path); }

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

  fs::path dataDir_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(StoreLevelTest, ThePodShelfComesFirstAndEveryCustomerStopIsReachable) {
  ASSERT_NO_FATAL_FAILURE(Load());
  MarketShelf* shelf = FirstShelf();
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(shelf->GetObject().Path(), "Shelves/Pod Shelf");
  EXPECT_EQ(shelf->MaximumCapacityOfShelf, 8);

  auto* customers = world_->FindObjectOfType<CustomerManager>();
  ASSERT_TRUE(customers && customers->centerPoint.Get());
  CashierManager* cashiers = CashierManager::Instance();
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
    reach(shelfAt, cashier.cashierLineTransforms[i].Get()->GetTransform().Position(), Customer::kLineReachDistance,
          "shelf to line position " + std::to_string(i));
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
  CashierManager* cashiers = CashierManager::Instance();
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
  // 2 per pod, on the pile or already picked up by the player standing at the counter.
  EXPECT_EQ(pile->PileCount() + (money->RuntimeValue() - moneyBefore), 2 * sold);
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
  ASSERT_NE(engine::NavigationSystem::Of(*world_).CalculatePath(customers->centerPoint.Get()->GetTransform().Position(),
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
      auto it = std::find_if(passers.begin(), passers.end(), [c](const Passer& p) { return p.ref.Get() == c; });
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
  EXPECT_LT(glm::distance(player->GetTransform().Position(), stood), 0.05f) << "nobody shoved the player";
}

// A stored chain position reopens exactly the zones before it: the trees of zone 0, the cashier
// employee of zone 1 (who then staffs the counter instead of the player), and nothing of zone 2.
TEST_F(StoreLevelTest, AStoredChainPositionReopensThePaidZonesAndTheCashierEmployee) {
  world_->GetPrefs().SetInt("UnlockerIndex", 2);
  ASSERT_NO_FATAL_FAILURE(Load());
  auto active = [&](const char* path) {
    const engine::Object* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->ActiveSelf();
  };
  EXPECT_TRUE(active("Trees/Tree 3") && active("Trees/Tree 4"));
  EXPECT_FALSE(active("Trees/Tree 5") || active("Trees/Tree 6"));
  EXPECT_FALSE(active("Unlock Zones/Zone 0") || active("Unlock Zones/Zone 1"));
  EXPECT_TRUE(active("Unlock Zones/Zone 2"));
  EXPECT_TRUE(active("Cashier Counter/Cashier Employee"));
  CashierManager* cashiers = CashierManager::Instance();
  ASSERT_TRUE(cashiers && cashiers->Cashier.Get());
  EXPECT_TRUE(cashiers->Cashier.Get()->cashierAIHasUnlocked);
  EXPECT_EQ(world_->GetPrefs().GetInt("Cashier", 0), 1);
}

// A camera visit flies: from the player standing in zone 0 to zone 1, across the store, the
// camera comes within 0.1 units of its place over the zone in 0.6 to 1.0 s, and its first frame
// neither jumps nor turns the view. (An unlock's second visit lasts only 0.5 s before the first
// visit's end calls the camera back, so it turns back before it gets there.)
TEST_F(StoreLevelTest, ACameraVisitFliesToItsPlaceInUnderASecond) {
  ASSERT_NO_FATAL_FAILURE(Load());
  auto* camera = Find("Main Camera")->GetComponent<engine::FollowCamera>();
  auto* visits = Find("Main Camera")->GetComponent<TutorialCamera>();
  engine::Object* player = Find("Player");
  engine::Object* next = Find("Unlock Zones/Zone 1");
  ASSERT_TRUE(camera && visits && player && next);
  player->GetTransform().SetPosition(Find("Unlock Zones/Zone 0")->GetTransform().Position());
  Seconds(3.f);  // the camera settles over the player
  engine::Transform& view = camera->GetTransform();
  const Vec3 from = view.Position();
  const Vec3 forward = view.Forward();
  const Vec3 goal = next->GetTransform().Position() + camera->offset;
  ASSERT_GT(glm::distance(from, goal), 14.f);

  visits->MoveTowardsTargetAndBack(next);
  world_->Step(kFrame);
  EXPECT_LT(glm::distance(view.Position(), from), 0.1f * glm::distance(from, goal)) << "no cut";
  EXPECT_GT(glm::dot(view.Forward(), forward), std::cos(glm::radians(1.f))) << "the view pans, it does not turn";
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
  UnlockerManager* chain = UnlockerManager::Instance();
  Sounds* board = Sounds::Instance();
  ASSERT_TRUE(money && chime && chain && board);
  const auto& voices =
      static_cast<engine::SilentAudioBackend&>(world_->GetSystem<engine::AudioSystem>()->Backend()).Voices();
  auto chiming = [&] {
    for (const auto& v : voices)
      if (v.clip == chime) return true;
    return false;
  };
  engine::Object* player = Find("Player");
  ASSERT_EQ(chain->Unlockers.size(), 3u);
  money->SetRuntimeValue(10000);
  for (int zone = 0; zone < 3; ++zone) {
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
    EXPECT_EQ(voices.back().clip, chime);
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

}  // namespace
