// The autoplay player's phases on the shipped level: which one a frame is in as the scene around
// it changes (no player yet, the camera visiting, a shop errand, an end panel shown), and that
// each hands back to playing the store once its cause is gone.
#include <gtest/gtest.h>

#include <vector>

#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/World.h>

#include "AutoPlayer.h"
#include "support/ShippedLevelFixture.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/base/panels/LevelPanel.h"
#include "game/kit/UIJoystick.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/trees/PickableTreeSpawner.h"

namespace {

using Phase = AutoPlayer::Phase;

class AutoPlayerPhaseTest : public ShippedLevelFixture {
 protected:
  AutoPlayerPhaseTest() : ShippedLevelFixture("cs-autoplayer-phase") {}

  // One frame as the program plays it; answers the phase the frame was in.
  Phase Frame(AutoPlayer& player) {
    player.Tick();
    world_->Step(kFrame);
    return player.CurrentPhase();
  }
  // Frames until `phase` shows up (at most `seconds` of game time); true when it did.
  bool Reaches(AutoPlayer& player, Phase phase, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i)
      if (Frame(player) == phase) return true;
    return false;
  }
};

TEST_F(AutoPlayerPhaseTest, EachPhaseComesWithItsCauseAndHandsBackToTheStore) {
  AutoPlayer player(*world_);
  EXPECT_EQ(Frame(player), Phase::NoPlayer) << "no level loaded: nobody to play";
  Load();
  if (HasFatalFailure()) return;
  // The camera's visit at the start may hide the joystick a while.
  ASSERT_TRUE(Reaches(player, Phase::Store, 10.f));

  auto* joystick = world_->FindObjectOfType<Tillwork::UIJoystick>(true);
  ASSERT_NE(joystick, nullptr);
  joystick->GetObject().SetActive(false);
  EXPECT_EQ(Frame(player), Phase::CameraVisit);
  EXPECT_EQ(Frame(player), Phase::CameraVisit);
  joystick->GetObject().SetActive(true);
  EXPECT_EQ(Frame(player), Phase::Store);

  // Coins for anything in the shop: the next look starts an errand, which ends by itself.
  world_->GetPrefs().SetInt(PlayerPrefKeys::Coin, 100000);
  ASSERT_TRUE(Reaches(player, Phase::Shop, 12.f)) << "the shop is looked at every ten seconds";
  EXPECT_TRUE(Reaches(player, Phase::Store, 5.f)) << "the errand ends";

  // An end panel shown wins over everything but a missing player.
  const LevelPanel* panel = world_->FindObjectOfType<LevelPanel>();
  ASSERT_TRUE(panel && panel->winPanel.Get());
  panel->winPanel.Get()->SetActive(true);
  joystick->GetObject().SetActive(false);
  EXPECT_EQ(Frame(player), Phase::EndPanel);
  panel->winPanel.Get()->SetActive(false);
  EXPECT_EQ(Frame(player), Phase::CameraVisit);
  joystick->GetObject().SetActive(true);
  EXPECT_EQ(Frame(player), Phase::Store);
}

// The level panels are looked up again when the scenes change: a panel that comes with a scene
// loaded later is the one whose end panel is clicked.
TEST_F(AutoPlayerPhaseTest, AnEndPanelOfASceneLoadedLaterIsSeen) {
  AutoPlayer player(*world_);
  Load();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Reaches(player, Phase::Store, 10.f));
  LevelPanel* shipped = world_->FindObjectOfType<LevelPanel>();
  ASSERT_NE(shipped, nullptr);
  shipped->GetObject().SetActive(false);  // out of the way: the later one answers

  engine::SceneManager& scenes = world_->Scenes();
  const engine::SceneHandle before = scenes.ActiveScene()->Handle();
  engine::Scene& extra = scenes.CreateScene("Extra");
  ASSERT_TRUE(scenes.SetActiveScene(extra.Handle()));
  engine::Object* holder = world_->CreateObject("Later Level Panel");
  engine::Object* win = world_->CreateObject("Win", holder);
  win->SetActive(false);
  holder->AddComponent<LevelPanel>()->winPanel = win;
  ASSERT_TRUE(scenes.SetActiveScene(before));
  EXPECT_EQ(Frame(player), Phase::Store);
  win->SetActive(true);
  EXPECT_EQ(Frame(player), Phase::EndPanel);
}

// Standing at a tree is two goals: picking up what is ripe, and waiting for it to ripen. They
// answer opposite while the back has room (an empty tree ends the pick-up and keeps the wait, a
// ripe one the other way round), and a full back ends both.
TEST_F(AutoPlayerPhaseTest, PickingUpAndWaitingAtATreeEndOppositeWaysAndBothOnAFullBack) {
  Load();
  if (HasFatalFailure()) return;
  AutoPlayer player(*world_);
  player.Tick();  // finds the player and what it carries
  std::vector<PickableTreeSpawner*> trees;
  world_->FindObjectsOfType(trees);
  PickableTreeSpawner* tree = nullptr;
  for (PickableTreeSpawner* t : trees)
    if (!tree && t->GetPool() && t->PileCount() == 0) tree = t;
  ASSERT_NE(tree, nullptr) << "a tree with nothing ripe yet";
  auto* inventory = world_->FindObjectOfType<Tillwork::InventoryManager>();
  ASSERT_NE(inventory, nullptr);
  const AutoPlayer::SourceGoal pick{{tree, nullptr}};
  const AutoPlayer::WaitGoal wait{{tree, nullptr}};

  EXPECT_TRUE(pick.Done(player)) << "nothing ripe";
  EXPECT_FALSE(wait.Done(player)) << "nothing ripe";
  for (int i = 0; i < 45 * 60 && tree->PileCount() == 0; ++i) world_->Step(kFrame);
  ASSERT_GT(tree->PileCount(), 0) << "the tree ripens";
  EXPECT_FALSE(pick.Done(player)) << "ripe";
  EXPECT_TRUE(wait.Done(player)) << "ripe";
  for (int i = 0; i < 200 && inventory->CanTakePickable(tree->GetPool()); ++i)
    if (auto* pod = tree->GetPool()->TakeFromPool()) inventory->AddPickable(pod);
  ASSERT_FALSE(inventory->CanTakePickable(tree->GetPool()));
  EXPECT_TRUE(pick.Done(player)) << "full back";
  EXPECT_TRUE(wait.Done(player)) << "full back";
  EXPECT_TRUE((AutoPlayer::SourceGoal{}.Done(player))) << "no tree";
}

}  // namespace
