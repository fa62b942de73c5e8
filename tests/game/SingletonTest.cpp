#include "game/base/Singleton.h"

#include <gtest/gtest.h>

#include <engine/Log.h>
#include <engine/SceneManager.h>
#include <engine/World.h>

#include "game/base/Managers.h"

namespace {

class Probe : public Singleton<Probe> {};
class DerivedProbe : public Probe {};
class Other : public Singleton<Other> {};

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

TEST(SingletonNoWorldTest, AnswersNothingOutsideARun) { EXPECT_EQ(Probe::Instance(), nullptr); }

TEST_F(SingletonTest, NoInstanceAnswersNothingAndCreatesNothing) {
  engine::Scene& scene = world_.Scenes().CreateScene("Init");
  engine::LogCapture log;
  EXPECT_EQ(Probe::Instance(), nullptr);
  EXPECT_EQ(Managers::Instance(), nullptr);
  EXPECT_TRUE(scene.Roots().empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, FindsTheOneInstanceInAnyLoadedSceneAndKeepsIt) {
  world_.Scenes().CreateScene("Init");
  engine::Scene& level = world_.Scenes().CreateScene("Level 1");
  world_.Scenes().SetActiveScene(level.Handle());
  Probe* p = Make<Probe>("Probe");
  EXPECT_EQ(Probe::Instance(), p);
  EXPECT_EQ(Other::Instance(), nullptr) << "each type has its own instance";

  // Once cached, the instance is answered without a new search.
  engine::LogCapture log;
  Make<Probe>("Late");
  EXPECT_EQ(Probe::Instance(), p);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, TwoInstancesLogOnceAnswerNothingThenTheFirstFound) {
  Probe* first = Make<Probe>("First");
  Make<Probe>("Second");
  engine::LogCapture log;
  EXPECT_EQ(Probe::Instance(), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, kDuplicate);

  EXPECT_EQ(Probe::Instance(), first);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplacedByTheNextOne) {
  Probe* first = Make<Probe>("First");
  ASSERT_EQ(Probe::Instance(), first);
  Probe* second = Make<Probe>("Second");
  world_.Destroy(&first->GetObject());
  world_.Step(1.f / 60);
  EXPECT_EQ(Probe::Instance(), second);
}

TEST_F(SingletonTest, OnlyActiveObjectsCountAndSubtypesAreFound) {
  engine::Object* hidden = world_.CreateObject("Hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Probe>();
  Make<Probe>("Child", hidden);
  EXPECT_EQ(Probe::Instance(), nullptr);

  engine::LogCapture log;
  DerivedProbe* derived = Make<DerivedProbe>("Derived");
  EXPECT_EQ(Probe::Instance(), derived);
  EXPECT_TRUE(log.Lines().empty()) << "inactive instances are not counted as duplicates";
}

}  // namespace
