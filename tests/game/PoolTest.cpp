// The item pools: what a take hands out, how many idle objects a put-back keeps, the order they
// come back in, copies that a scene unload took away, the kind's data without an item, and the
// pools and templates shipped with the game.
#include "game/kit/pools/PickablePoolerSO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Log.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pickables/PickableProduct.h"
#include "game/kit/pickables/PickableResource.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"

namespace {

using engine::Object;
using engine::Ref;
using Tillwork::Pickables::Pickable;
using Tillwork::Pickables::PickableData;
using Tillwork::Pools::PickablePoolerSO;
using Tillwork::Pools::PickableResourcePoolerSO;
constexpr float kFrame = 1.f / 60.f;  // seconds

// A level scene and a pod kind: data, a template standing at (1, 2, 3) and its pool.
class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    SetUpGameWorld(world);
    level = &world.Scenes().CreateScene("Level");
    world.Scenes().SetActiveScene(level->Handle());
    data = &world.Assets().Add<PickableData>("PodData");
    data->SellValue = 2;
    pool = &world.Assets().Add<PickablePoolerSO>("PodPool");
    pool->_behaviour =
        engine::TemplateRef(&world.Assets().AddTemplate("Pod", engine::Json::parse(R"({
      "name": "Pod", "position": [1, 2, 3],
      "components": [{"type": "Pickable", "_pickableData": "PodData", "PickableTypes": "COCAOSEED"}]})")));
    pool->_maxSize = 2;
  }

  engine::World world;
  engine::Scene* level = nullptr;
  PickableData* data = nullptr;
  PickablePoolerSO* pool = nullptr;
};

TEST_F(PoolTest, AnEmptyPoolCopiesItsTemplateEveryTime) {
  Pickable* a = pool->TakeFromPool();
  Pickable* b = pool->TakeFromPool();  // the first is still out
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  for (Pickable* p : {a, b}) {
    EXPECT_TRUE(p->GetObject().ActiveInHierarchy());
    EXPECT_EQ(p->Pool(), pool);
    EXPECT_EQ(p->PickableData(), data);
    EXPECT_EQ(p->GetSellValue(), 2);
    EXPECT_EQ(p->GetObject().Parent(), nullptr);
    EXPECT_EQ(p->GetObject().GetScene(), level);
    EXPECT_EQ(p->GetTransform().Position(), engine::Vec3(1, 2, 3));
  }
}

TEST_F(PoolTest, APutBackKeepsAtMostOneMoreThanTheSizeAndDestroysTheRest) {
  struct Case {
    int maxSize;
    int putBack;
    int kept;  // the first `kept` put back wait in the queue; the others are destroyed
  };
  for (const Case c :
       {Case{2, 4, 3}, Case{0, 2, 1}, Case{1, 2, 2}, Case{3, 3, 3}, Case{-1, 1, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << "max size " << c.maxSize << ", " << c.putBack << " put back");
    PickablePoolerSO& p = world.Assets().Add<PickablePoolerSO>("Pool" + std::to_string(c.maxSize));
    p._behaviour = pool->_behaviour;
    p._maxSize = c.maxSize;
    std::vector<Ref<Pickable>> items;
    for (int i = 0; i < c.putBack; ++i) items.emplace_back(p.TakeFromPool());
    for (const auto& item : items) p.PutBackToPool(item.Get());
    world.Step(kFrame);  // destruction completes at the end of the frame
    EXPECT_EQ(static_cast<int>(p.pooledObjectQueue.Count()), c.kept);
    for (int i = 0; i < c.putBack; ++i) {
      if (i < c.kept) {
        ASSERT_TRUE(items[i]) << "item " << i;
        EXPECT_FALSE(items[i]->GetObject().ActiveSelf()) << "item " << i << " idle";
      } else {
        EXPECT_FALSE(items[i]) << "item " << i << " destroyed";
      }
    }
  }
}

TEST_F(PoolTest, IdleObjectsComeBackFirstInFirstOutAndAwakeWhereTheyWerePutBack) {
  pool->_maxSize = 5;
  Pickable* a = pool->TakeFromPool();
  Pickable* b = pool->TakeFromPool();
  Pickable* c = pool->TakeFromPool();
  b->GetTransform().SetPosition({7, 0, 0});
  for (Pickable* p : {b, a, c}) pool->PutBackToPool(p);

  EXPECT_EQ(pool->TakeFromPool(), b);
  EXPECT_TRUE(b->GetObject().ActiveSelf());
  EXPECT_EQ(b->GetTransform().Position(), engine::Vec3(7, 0, 0));  // the caller places it
  EXPECT_EQ(pool->TakeFromPool(), a);
  EXPECT_EQ(pool->TakeFromPool(), c);
  Pickable* fresh = pool->TakeFromPool();
  EXPECT_TRUE(fresh != a && fresh != b && fresh != c);
}

// A put-back leaves the object it hung under (a carrier's money point), keeping where it stands
// in the world and its scene: the holder neither moves it nor takes it along when removed, and
// the next taker gets a root.
TEST_F(PoolTest, APutBackObjectHangsUnderNothingAndOutlivesItsFormerHolder) {
  pool->_maxSize = 5;
  Object* holder = world.CreateObject("Carrier");
  holder->GetTransform().SetPosition({4, 0, 4});
  holder->GetTransform().SetEulerAngles({0, 90, 0});
  Object* point = world.CreateObject("MoneyPoint", holder);
  point->GetTransform().SetLocalPosition({0, 1.5f, 0});
  Pickable* a = pool->TakeFromPool();
  a->GetObject().SetParent(point, false);
  a->GetTransform().SetLocalPosition({0.5f, 0, 0});
  const engine::Vec3 at = a->GetTransform().Position();

  pool->PutBackToPool(a);
  EXPECT_EQ(a->GetObject().Parent(), nullptr);
  EXPECT_EQ(a->GetObject().GetScene(), level);
  EXPECT_LT(glm::distance(a->GetTransform().Position(), at), 1e-4f);
  holder->GetTransform().SetPosition({-6, 0, 0});
  EXPECT_LT(glm::distance(a->GetTransform().Position(), at), 1e-4f);
  const Ref<Pickable> idle(a);
  world.Destroy(holder);
  world.Step(kFrame);
  ASSERT_TRUE(idle);
  EXPECT_EQ(pool->TakeFromPool(), a);
  EXPECT_EQ(a->GetObject().Parent(), nullptr);
}

TEST_F(PoolTest, AnObjectPutBackTwiceIsHandedOutOnce) {
  Pickable* a = pool->TakeFromPool();
  pool->PutBackToPool(a);
  pool->PutBackToPool(a);
  EXPECT_EQ(pool->pooledObjectQueue.Count(), 1u);
  EXPECT_EQ(pool->TakeFromPool(), a);
  EXPECT_NE(pool->TakeFromPool(), a);
}

// The queue knows its entries by handle slot and generation: an idle object destroyed, its slot
// given to a new object, leaves the new object free to be put back (and taken out again) itself.
TEST_F(PoolTest, ANewObjectInTheSlotOfOneDestroyedWhileIdleIsNotTakenForIt) {
  pool->_maxSize = 5;
  Pickable* a = pool->TakeFromPool();
  pool->PutBackToPool(a);
  ASSERT_TRUE(pool->pooledObjectQueue.Contains(a));
  const engine::HandleId old = engine::HandleOf(a);
  world.Destroy(&a->GetObject());
  world.Step(kFrame);

  Pickable* b = pool->TakeFromPool();  // skips the gone entry and copies the template
  ASSERT_TRUE(b);
  EXPECT_EQ(engine::HandleOf(b).index, old.index) << "the freed slot is given out again";
  EXPECT_FALSE(pool->pooledObjectQueue.Contains(b));
  pool->PutBackToPool(b);
  EXPECT_TRUE(pool->pooledObjectQueue.Contains(b));
  EXPECT_FALSE(b->GetObject().ActiveSelf());
  EXPECT_EQ(pool->TakeFromPool(), b);
  EXPECT_FALSE(pool->pooledObjectQueue.Contains(b));
}

// Gone entries count until the queue looks full; then they are dropped before the size is
// checked, so a put-back is refused only for live objects waiting.
TEST_F(PoolTest, AFullLookingQueueDropsItsGoneEntriesBeforeRefusing) {
  pool->_maxSize = 1;  // room for two idle objects
  Ref<Pickable> a = pool->TakeFromPool();
  Ref<Pickable> b = pool->TakeFromPool();
  Ref<Pickable> c = pool->TakeFromPool();
  pool->PutBackToPool(a.Get());
  pool->PutBackToPool(b.Get());
  world.Destroy(&a->GetObject());
  world.Step(kFrame);
  pool->PutBackToPool(c.Get());
  world.Step(kFrame);
  ASSERT_TRUE(c) << "kept: only one live object waited";
  EXPECT_EQ(pool->pooledObjectQueue.Count(), 2u);
  EXPECT_EQ(pool->TakeFromPool(), b.Get());
  EXPECT_EQ(pool->TakeFromPool(), c.Get());
}

TEST_F(PoolTest, CopiesGoneWithTheirSceneAreDroppedAndNeverHandedOut) {
  pool->_maxSize = 0;  // room for one idle object
  Ref<Pickable> a = pool->TakeFromPool();
  Ref<Pickable> b = pool->TakeFromPool();
  pool->PutBackToPool(a.Get());
  EXPECT_EQ(pool->pooledObjectQueue.Count(), 1u);

  // The level goes away with its idle copy; a new level becomes the active scene.
  world.Scenes().UnloadSceneAsync(level->Handle());
  world.Step(kFrame);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  engine::Scene& next = world.Scenes().CreateScene("Level again");
  world.Scenes().SetActiveScene(next.Handle());

  // The gone entry no longer counts against the size...
  Pickable* c = pool->TakeFromPool();
  Ref<Pickable> d = pool->TakeFromPool();
  ASSERT_TRUE(c && d);
  EXPECT_EQ(c->GetObject().GetScene(), &next);
  pool->PutBackToPool(c);
  world.Step(kFrame);
  EXPECT_EQ(pool->pooledObjectQueue.Count(), 1u);
  // ...and an object destroyed while idle is skipped by the next take.
  world.Destroy(&c->GetObject());
  Pickable* e = pool->TakeFromPool();
  EXPECT_NE(e, c);
  EXPECT_TRUE(e->GetObject().ActiveSelf());
}

TEST_F(PoolTest, PeekDataReadsTheTemplateWithoutMakingAnItem) {
  EXPECT_EQ(pool->PeekData(), data);
  EXPECT_TRUE(level->Roots().empty());

  // A template built on the pod's template names its own data, or inherits the pod's.
  PickableData& golden = world.Assets().Add<PickableData>("GoldenData");
  world.Assets().AddTemplate("GoldenPod", engine::Json::parse(R"({"template": "Pod",
      "components": [{"type": "Pickable", "_pickableData": "GoldenData"}]})"));
  world.Assets().AddTemplate("PlainPod",
                             engine::Json::parse(R"({"template": "Pod", "name": "Plain"})"));
  PickablePoolerSO& goldenPool = world.Assets().Add<PickablePoolerSO>("GoldenPool");
  goldenPool._behaviour = engine::TemplateRef(world.Assets().FindTemplate("GoldenPod"));
  PickablePoolerSO& plainPool = world.Assets().Add<PickablePoolerSO>("PlainPool");
  plainPool._behaviour = engine::TemplateRef(world.Assets().FindTemplate("PlainPod"));
  EXPECT_EQ(goldenPool.PeekData(), &golden);
  EXPECT_EQ(goldenPool.TakeFromPool()->PickableData(), &golden) << "peek agrees with the copy";
  EXPECT_EQ(plainPool.PeekData(), data);

  PickablePoolerSO& empty = world.Assets().Add<PickablePoolerSO>("EmptyPool");
  EXPECT_EQ(empty.PeekData(), nullptr);
}

TEST_F(PoolTest, AMisconfiguredPoolLogsAndHandsOutNothing) {
  engine::LogCapture log;
  PickablePoolerSO& noTemplate = world.Assets().Add<PickablePoolerSO>("NoTemplate");
  EXPECT_EQ(noTemplate.TakeFromPool(), nullptr);
  EXPECT_TRUE(log.Contains("NoTemplate", engine::LogLevel::Error));

  // A template without the pooled component: the copy is removed again.
  PickableResourcePoolerSO& coins = world.Assets().Add<PickableResourcePoolerSO>("WrongCoins");
  coins._behaviour = pool->_behaviour;
  EXPECT_EQ(coins.TakeFromPool(), nullptr);
  EXPECT_TRUE(log.Contains("WrongCoins", engine::LogLevel::Error));
  world.Step(kFrame);
  EXPECT_TRUE(level->Roots().empty());
}

TEST_F(PoolTest, TheCoinPoolRecyclesLikeTheItemPools) {
  PickableResourcePoolerSO& coins = world.Assets().Add<PickableResourcePoolerSO>("Coins");
  coins._behaviour = engine::TemplateRef(&world.Assets().AddTemplate(
      "Coin",
      engine::Json::parse(R"({"name": "Coin", "components": [{"type": "PickableResource"}]})")));
  coins._maxSize = 0;
  auto* a = coins.TakeFromPool();
  auto* b = coins.TakeFromPool();
  ASSERT_TRUE(a && b && a != b);
  coins.PutBackToPool(a);
  coins.PutBackToPool(b);
  EXPECT_TRUE(b->GetObject().IsDestroyed());
  EXPECT_EQ(coins.TakeFromPool(), a);
}

// The shipped items: every pool hands out an item whose pool, data and look match its kind.
TEST(ShippedItems, EveryPoolMakesItsKindAndPeeksTheSameData) {
  engine::World world;
  SetUpGameWorld(world);
  world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
  world.Scenes().CreateScene("Level");

  struct Kind {
    const char* pool;
    Tillwork::Pickables::PickableTypes type;
    bool visible;
    int sellValue;
    const char* tag;
    bool product;
  };
  using T = Tillwork::Pickables::PickableTypes;
  for (const Kind k : {Kind{"CocoaPodPool", T::COCAOSEED, true, 3, "Untagged", false},
                       Kind{"ChocolateBarPool", T::CHOCALATEPACKAGE, true, 6, "Untagged", true},
                       Kind{"MoneyPool", T::COCAOSEED, false, 1, "Money", false}}) {
    SCOPED_TRACE(k.pool);
    auto* p = world.Assets().Find<PickablePoolerSO>(k.pool);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->PeekData(), nullptr);
    EXPECT_EQ(p->PeekData()->IsVisible, k.visible);
    EXPECT_EQ(p->PeekData()->SellValue, k.sellValue);
    EXPECT_GT(p->_maxSize, 0);
    Pickable* item = p->TakeFromPool();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Pool(), p);
    EXPECT_EQ(item->PickableData(), p->PeekData());
    if (k.visible) {
      EXPECT_EQ(item->PickableTypes, k.type);
    }
    EXPECT_EQ(item->GetObject().Tag(), k.tag);
    auto* product = item->GetObject().GetComponent<Tillwork::Pickables::PickableProduct>();
    EXPECT_EQ(product != nullptr, k.product);
    if (product) {
      EXPECT_EQ(product->rb.Get(), item->GetObject().GetComponent<engine::Rigidbody>());
      EXPECT_EQ(product->col.Get(), item->GetObject().GetComponent<engine::BoxCollider>());
    }
  }
  auto* coins = world.Assets().Find<PickableResourcePoolerSO>("MoneyCoinPool");
  ASSERT_NE(coins, nullptr);
  EXPECT_NE(coins->TakeFromPool(), nullptr);

  // Every item kind of the store has its data, and only money stays out of sight.
  std::vector<PickableData*> kinds;
  world.Assets().FindAll(kinds);
  std::set<std::string> invisible;
  for (const PickableData* d : kinds)
    if (!d->IsVisible) invisible.insert(d->AssetName());
  EXPECT_EQ(kinds.size(), 8u);
  EXPECT_EQ(invisible, std::set<std::string>{"MoneyData"});
}

}  // namespace
