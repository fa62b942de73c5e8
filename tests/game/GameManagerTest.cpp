/*
 * Checks when the game manager raises its start, end and stage events, using one object that also
 * carries a scene controller and a level manager. The fixture writes each event as a string into a
 * shared list, so one comparison covers which events came, how often and in what order. A stage
 * result counts only once a level has started, and a scene load clears it for the next stage.
 */
#include "game/base/GameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/World.h>

#include "game/base/LevelManager.h"
#include "game/base/SceneController.h"

namespace {

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object* o = world_.CreateObject("Managers");
    sc_ = o->AddComponent<SceneController>();
    gm_ = o->AddComponent<GameManager>();
    lm_ = o->AddComponent<LevelManager>();
    gm_->OnGameStart.Add([this] { events_.push_back("game start"); });
    gm_->OnGameEnd.Add([this] { events_.push_back("game end"); });
    // Reads the flag inside the listener, so the recorded text shows its value at the moment of
    // the event.
    gm_->OnStageSuccess.Add([this] {
      events_.push_back(gm_->IsStageCompleted() ? "success (already completed)" : "success");
    });
    gm_->OnStageFail.Add([this] { events_.push_back("fail"); });
  }

  engine::World world_;
  SceneController* sc_ = nullptr;
  GameManager* gm_ = nullptr;
  LevelManager* lm_ = nullptr;
  std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

TEST_F(GameManagerTest, StartAndEndRaiseOnlyOnAChangeOfState) {
  gm_->EndGame();
  gm_->StartGame();
  gm_->StartGame();
  EXPECT_TRUE(gm_->IsGameStarted());
  gm_->EndGame();
  gm_->EndGame();
  gm_->StartGame();
  EXPECT_EQ(events_, (Events{"game start", "game end", "game start"}));
}

TEST_F(GameManagerTest, AStageIsCompletedOnceWhileTheLevelRuns) {
  gm_->CompleteStage(true);
  EXPECT_TRUE(events_.empty()) << "the level has not started";
  EXPECT_FALSE(gm_->IsStageCompleted());

  lm_->StartLevel();
  gm_->CompleteStage(true);
  gm_->CompleteStage(false);
  gm_->CompleteStage(true);
  // The flag is set after the listeners ran.
  EXPECT_EQ(events_, Events{"success"});
  EXPECT_TRUE(gm_->IsStageCompleted());
}

TEST_F(GameManagerTest, EveryLevelSceneLoadOpensANewStage) {
  lm_->StartLevel();
  gm_->CompleteStage(true);
  sc_->OnSceneLoaded.Invoke();
  EXPECT_FALSE(gm_->IsStageCompleted());
  // No second StartLevel is needed: the level still runs, so the reopened stage accepts a result
  // at once.
  gm_->CompleteStage(false);
  EXPECT_EQ(events_, (Events{"success", "fail"}));

  // A disabled game manager no longer listens, and listens again once enabled.
  gm_->SetEnabled(false);
  sc_->OnSceneLoaded.Invoke();
  EXPECT_TRUE(gm_->IsStageCompleted());
  gm_->SetEnabled(true);
  sc_->OnSceneLoaded.Invoke();
  EXPECT_FALSE(gm_->IsStageCompleted());
  // A count of 1 after switching off and on shows that disabling dropped the earlier subscription.
  EXPECT_EQ(sc_->OnSceneLoaded.ListenerCount(), 1u);
}

TEST(GameManagerAloneTest, WorksWithoutSceneControllerOrLevelManager) {
  engine::World world;
  auto* gm = world.CreateObject("Game")->AddComponent<GameManager>();
  int raised = 0;
  gm->OnStageSuccess.Add([&] { ++raised; });
  // With no level manager there is no running level, so this result raises nothing.
  gm->CompleteStage(true);
  gm->StartGame();
  gm->SetEnabled(false);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(gm->IsGameStarted());
}

}  // namespace
