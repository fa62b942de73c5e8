/*
 * Checks how Instance(world) finds the one active component of a type in a world, remembers it,
 * and answers null when there is none. Tests put probes into a world, ask for the instance, and
 * read the captured log to tell a remembered answer from a new search.
 */
#include "game/base/Singleton.h"

#include <gtest/gtest.h>

#include <engine/Log.h>
#include <engine/SceneManager.h>
#include <engine/World.h>

#include "game/base/Managers.h"

namespace {

class Probe : public Singleton<Probe> {};
// Its singleton base is Probe's, so it is looked up as a Probe.
class DerivedProbe : public Probe {};
class Other : public Singleton<Other> {};

// Compared whole, so the doubled space before the dash has to match too.
constexpr const char* kDuplicate =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
    "Reopening the Init scene and destroying all instances";

class SingletonTest : public ::testing::Test {
 protected:
  template <class T>
  T* Make(const char* name, engine::Object* parent = nullptr) {
    return world_.CreateObject(name, parent)->AddComponent<T>();
  }
  engine::World world_;
};

// The instance belongs to its world: another world, with or without one of its own, never
// gets it from the cache, whichever world asked first.
TEST(SingletonWorldsTest, EachWorldFindsItsOwnInstance) {
  engine::World a;
  Probe* inA = a.CreateObject("Probe")->AddComponent<Probe>();
  engine::World b;
  ASSERT_EQ(Probe::Instance(a), inA);
  EXPECT_EQ(Probe::Instance(b), nullptr);
  Probe* inB = b.CreateObject("Probe")->AddComponent<Probe>();
  EXPECT_EQ(Probe::Instance(b), inB);
  EXPECT_EQ(Probe::Instance(a), inA);
}

TEST_F(SingletonTest, NoInstanceAnswersNothingAndCreatesNothing) {
  engine::Scene& scene = world_.Scenes().CreateScene("Init");
  engine::LogCapture log;
  EXPECT_EQ(Probe::Instance(world_), nullptr);
  EXPECT_EQ(Managers::Instance(world_), nullptr);
  EXPECT_TRUE(scene.Roots().empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, FindsTheOneInstanceInAnyLoadedSceneAndKeepsIt) {
  world_.Scenes().CreateScene("Init");
  engine::Scene& level = world_.Scenes().CreateScene("Level 1");
  // Level 1 is made active before the probe exists, so the instance lies outside the first scene
  // made.
  world_.Scenes().SetActiveScene(level.Handle());
  Probe* p = Make<Probe>("Probe");
  EXPECT_EQ(Probe::Instance(world_), p);
  EXPECT_EQ(Other::Instance(world_), nullptr) << "each type has its own instance";

  // Once cached, the instance is answered without a new search.
  engine::LogCapture log;
  // A new search would now find two probes and log an error; the silent log shows there was none.
  Make<Probe>("Late");
  EXPECT_EQ(Probe::Instance(world_), p);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, TwoInstancesLogOnceAnswerNothingThenTheFirstFound) {
  Probe* first = Make<Probe>("First");
  Make<Probe>("Second");
  engine::LogCapture log;
  // Finding two logs one error and answers null. The next call answers the first one found without
  // logging again, so a caller sees the null only once.
  EXPECT_EQ(Probe::Instance(world_), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, kDuplicate);

  EXPECT_EQ(Probe::Instance(world_), first);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplacedByTheNextOne) {
  Probe* first = Make<Probe>("First");
  ASSERT_EQ(Probe::Instance(world_), first);
  Probe* second = Make<Probe>("Second");
  world_.Destroy(&first->GetObject());
  // The step lets the destroy take effect before the next lookup.
  world_.Step(1.f / 60);
  EXPECT_EQ(Probe::Instance(world_), second);
}

TEST_F(SingletonTest, OnlyActiveObjectsCountAndSubtypesAreFound) {
  engine::Object* hidden = world_.CreateObject("Hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Probe>();
  // Inactive only through its parent; its own flag was never cleared.
  Make<Probe>("Child", hidden);
  EXPECT_EQ(Probe::Instance(world_), nullptr);

  engine::LogCapture log;
  DerivedProbe* derived = Make<DerivedProbe>("Derived");
  EXPECT_EQ(Probe::Instance(world_), derived);
  EXPECT_TRUE(log.Lines().empty()) << "inactive instances are not counted as duplicates";
}

}  // namespace
