// The keyed pool: which record serves a request (shared keys, growth, refusal), a clone's round
// trip, the hand-out by template, the take-back before a scene load, and the sound players.
#include "game/base/pooling/PoolingSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Object.h>
#include <engine/World.h>
#include <engine/audio/AudioClip.h>

#include "game/GameSetup.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/base/pooling/IPoolable.h"
#include "game/base/pooling/PoolObject.h"
#include "support/ExpectVec.h"

namespace {

using engine::Object;
using engine::Vec3;
constexpr float kFrame = 1.f / 60.f;

// Counts what the pool tells a clone.
class Tally : public engine::Component, public IPoolable {
 public:
  void Initilize() override { ++initilized; }
  void Dispose() override { ++disposed; }
  int initilized = 0;
  int disposed = 0;
};

// The part of a pool record that varies between tests; MakePool copies it into a SourceObjects and
// adds the token template.
struct Record {
  std::string id;
  int min;
  bool grow;
};

class PoolingSystemTest : public ::testing::Test {
 protected:
  PoolingSystemTest() {
    SetUpGameWorld(world);
    // The scale of 2 differs from the usual 1 and from the 0.1 a test sets later, so a restored
    // scale can be told from both.
    token = engine::TemplateRef(&world.Assets().AddTemplate("Token", engine::Json::parse(R"({
      "name": "Token", "scale": [2, 2, 2], "components": []})")));
    // MakePool never uses this template, so a request for it must find no record.
    other = engine::TemplateRef(&world.Assets().AddTemplate("Other", engine::Json::parse(R"({
      "name": "Other", "components": []})")));
  }

  // A pool at (5, 0, 5) with these records (all of the token template), started.
  PoolingSystem& MakePool(const std::vector<Record>& records) {
    Object* o = world.CreateObject("Pool");
    // Away from the origin, so a clone placed at the pool can be told from one left at the world's
    // origin.
    o->GetTransform().SetPosition(Vec3(5.f, 0.f, 5.f));
    auto* p = o->AddComponent<PoolingSystem>();
    for (const Record& r : records) {
      SourceObjects s;
      s.ID = r.id;
      s.SourcePrefab = token;
      s.MinNumberOfObject = r.min;
      s.AllowGrow = r.grow;
      p->SourceObjects.push_back(s);
    }
    // The records must be in place before this step, since it is the one in which the pool starts.
    world.Step(kFrame);
    return *p;
  }

  // Which record a clone belongs to, -1 for none.
  static int RecordOf(const PoolingSystem& pool, const Object* clone) {
    // The check for a null clone matters: a reference to a destroyed clone also gives null, and a
    // refused request would otherwise match it and seem to have been served.
    for (size_t i = 0; i < pool.SourceObjects.size(); ++i)
      for (const auto& c : pool.SourceObjects[i].clones)
        if (c.Get() == clone && clone) return static_cast<int>(i);
    return -1;
  }

  engine::World world;
  engine::TemplateRef token;
  engine::TemplateRef other;
};

TEST_F(PoolingSystemTest, RequestsAreServedByTheFirstRecordOfTheKeyThatHasOrMayGrowAClone) {
  struct Case {
    const char* name;
    std::vector<Record> records;
    std::vector<std::string> requests;
    std::vector<int> servedBy;        // record index per request, -1: nothing
    std::vector<size_t> clonesAfter;  // per record
  };
  // In the first case the fixed record serves requests 0 and 1 with its two clones. Request 2
  // takes the only clone of the second record and request 3 makes that record grow, so both end
  // with two clones. A request that is refused must leave the counts as they were.
  const std::vector<Case> cases = {
      {"a fixed record, then a growing one of the same key",
       {{"Coin", 2, false}, {"Coin", 1, true}},
       {"Coin", "Coin", "Coin", "Coin"},
       {0, 0, 1, 1},
       {2, 2}},
      {"no growth: the pool refuses once every clone is out",
       {{"Coin", 1, false}},
       {"Coin", "Coin"},
       {0, -1},
       {1}},
      {"keys are exact and case-sensitive",
       {{"Coin", 1, true}},
       {"coin", "Coin ", "Gem"},
       {-1, -1, -1},
       {1}},
      {"0 clones asked: the default count", {{"Gem", 0, false}}, {"Gem"}, {0}, {10}},
      {"other keys are passed over",
       {{"Gem", 1, false}, {"Coin", 1, false}},
       {"Coin", "Gem"},
       {1, 0},
       {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolingSystem& pool = MakePool(c.records);
    for (size_t i = 0; i < c.requests.size(); ++i) {
      Object* clone = pool.InstantiateAPS(c.requests[i]);
      EXPECT_EQ(RecordOf(pool, clone), c.servedBy[i]) << "request " << i;
      if (clone) {
        EXPECT_TRUE(clone->ActiveInHierarchy());
      }
    }
    for (size_t r = 0; r < c.clonesAfter.size(); ++r)
      EXPECT_EQ(pool.SourceObjects[r].clones.size(), c.clonesAfter[r]);
    // The cases share one world, so each pool is removed, and the step completes its destruction,
    // before the next is built.
    world.Destroy(&pool.GetObject());
    world.Step(kFrame);
  }
}

TEST_F(PoolingSystemTest, ACloneTakenBackComesOutAgainAtThePoolWithItsScale) {
  PoolingSystem& pool = MakePool({{"Coin", 1, false}});
  Object* clone = pool.InstantiateAPS("Coin", Vec3(1.f, 2.f, 3.f));
  ASSERT_NE(clone, nullptr);
  ExpectVec(clone->GetTransform().Position(), Vec3(1.f, 2.f, 3.f), 1e-5f);
  // Added when the clone is already out, so its first hand-out is not counted: the single
  // Initilize expected below is the second one.
  auto* tally = clone->AddComponent<Tally>();
  // The clone gets another parent, place and scale, so that each of them has to be put right by
  // the pool for the checks below to pass.
  Object* holder = world.CreateObject("Holder");
  clone->SetParent(holder, true);
  clone->GetTransform().SetPosition(Vec3(-4.f));
  clone->GetTransform().SetLocalScale(Vec3(0.1f));
  EXPECT_EQ(pool.InstantiateAPS("Coin"), nullptr) << "its only clone is in use";

  pool.DestroyAPS(clone);
  EXPECT_FALSE(clone->ActiveInHierarchy());
  EXPECT_EQ(clone->Parent(), &pool.GetObject());
  pool.DestroyAPS(clone);  // again: no harm
  // The repeated take-back calls Dispose as well, so a component's Dispose has to bear being
  // called on a clone that is already idle.
  EXPECT_EQ(tally->disposed, 2);

  Object* again = pool.InstantiateAPS("Coin");
  EXPECT_EQ(again, clone);
  EXPECT_EQ(tally->initilized, 1);
  // Without a position in the request the clone appears at the pool, neither at the (1, 2, 3)
  // asked for first nor at the -4 it was moved to.
  ExpectVec(again->GetTransform().Position(), Vec3(5.f, 0.f, 5.f), 1e-5f);
  ExpectVec(again->GetTransform().LocalScale(), Vec3(2.f), 1e-5f, "the template's scale");
}

TEST_F(PoolingSystemTest, TheTemplateFindsItsRecordsAndADelayedTakeBackWaits) {
  PoolingSystem& pool = MakePool({{"Coin", 1, true}});
  EXPECT_EQ(pool.InstantiateAPS(other), nullptr) << "no record of that template";
  Object* first = pool.InstantiateAPS(token, Vec3(0.f, 7.f, 0.f));
  // The record starts with one clone and that is out, so this request can only be met by growth.
  Object* grown = pool.InstantiateAPS(token);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(grown, nullptr);
  EXPECT_NE(first, grown);
  EXPECT_NE(grown->GetComponent<PoolObject>(), nullptr)
      << "a grown clone is taken back before scene loads too";

  pool.DestroyAPS(first, 0.5f);
  // The delay of 0.5 s is 30 frames. The checks fall at 20 and 40 frames, well to either side, so
  // they do not depend on the exact frame of the take-back.
  for (int i = 0; i < 20; ++i) world.Step(kFrame);
  EXPECT_TRUE(first->ActiveInHierarchy()) << "a third of a second in";
  for (int i = 0; i < 20; ++i) world.Step(kFrame);
  EXPECT_FALSE(first->ActiveInHierarchy());
}

TEST_F(PoolingSystemTest, ClonesInUseGoBackBeforeASceneLoadsAndUnderThePoolWhenTheLevelEnds) {
  // The objects that own the events are made before MakePool, so they exist by the time the pool
  // starts.
  Object* managers = world.CreateObject("Managers");
  managers->AddComponent<Managers>();
  auto* scenes = managers->AddComponent<SceneController>();
  auto* level = managers->AddComponent<LevelManager>();
  PoolingSystem& pool = MakePool({{"Coin", 3, false}});
  Object* holder = world.CreateObject("Shop");
  Object* a = pool.InstantiateAPS("Coin");
  Object* b = pool.InstantiateAPS("Coin");
  a->SetParent(holder, true);
  b->SetParent(holder, true);

  // The end of the level only moves the clones back under the pool; they stay active until a scene
  // starts loading.
  level->OnLevelFinish.Invoke();
  for (Object* o : {a, b}) {
    EXPECT_EQ(o->Parent(), &pool.GetObject());
    EXPECT_TRUE(o->ActiveInHierarchy()) << "still showing";
  }
  // Only one clone leaves again, so the loading event meets both situations: one clone under
  // another parent and one already under the pool.
  a->SetParent(holder, true);
  scenes->OnSceneStartedLoading.Invoke();
  for (Object* o : {a, b}) {
    EXPECT_EQ(o->Parent(), &pool.GetObject());
    EXPECT_FALSE(o->ActiveInHierarchy());
  }
  // The third clone was never handed out, yet the first comes back: a free clone is looked for
  // from the front of the list.
  EXPECT_EQ(pool.InstantiateAPS("Coin"), a) << "free again, in creation order";
  // Destroying an object takes its children with it, so a clone still under the holder would be
  // gone after this step.
  world.Destroy(holder);
  world.Step(kFrame);
  EXPECT_FALSE(a->IsDestroyed()) << "no longer under the shop when it went";
}

TEST_F(PoolingSystemTest, WithEverySoundPlayerBusyANewOneIsMade) {
  PoolingSystem& pool = MakePool({});
  ASSERT_EQ(pool.pooledAudioSources.size(), 20u);
  auto& clip = world.Assets().Add<engine::AudioClip>("Beep");
  // 8000 samples at 8000 per second last one second, and the world is not stepped below, so no
  // player finishes during the test.
  clip.SetSamples(std::vector<float>(8000, 0.1f), 8000);
  for (int i = 0; i < 20; ++i) {
    engine::AudioSource* s = pool.GetAudioSource();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FALSE(s->loop);
    s->clip = &clip;
    // Playing is what makes a source busy. Without it the next request could return the same
    // source, as the last check of this test shows, and the twenty would not be used up.
    s->Play();
  }
  engine::AudioSource* extra = pool.GetAudioSource();
  EXPECT_EQ(pool.pooledAudioSources.size(), 21u);
  EXPECT_EQ(extra->GetObject().Name(), "PooledSource");
  EXPECT_EQ(extra->GetObject().Parent()->Name(), "AudioHolder");
  EXPECT_EQ(pool.GetAudioSource(), extra) << "the new one is free until it plays";
}

}  // namespace
