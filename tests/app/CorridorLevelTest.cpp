// The shipped corridor: zone 13 opens the entrance; the player stepping on it is put in a corridor
// outside the store, a new stage; gems there count one coin each, and the end portal brings the
// player back to the open floor at the origin, the stage won and the corridor gone; the win
// panel's button can then be pressed.
#include <gtest/gtest.h>

#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Transform.h>
#include <engine/World.h>

#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/UIRect.h>

#include "game/base/GameManager.h"
#include "game/base/panels/LevelPanel.h"
#include "game/base/LevelManager.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/kit/levelgen/LevelGenerationTrigger.h"
#include "game/kit/levelgen/LevelGenerator.h"
#include "game/store/corridor/Gem.h"
#include "game/store/corridor/SideCorridor.h"
#include "support/ShippedLevelFixture.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::LevelGeneration::LevelGenerationTrigger;
using Tillwork::LevelGeneration::LevelGenerator;

class CorridorLevelTest : public ShippedLevelFixture {
 protected:
  CorridorLevelTest() : ShippedLevelFixture("corridor-level") {}
  Object* Player() {
    for (const auto& root : world_->Scenes().GetSceneByName("Level 1")->Roots())
      if (root->Name() == "Player") return root.get();
    return nullptr;
  }
  void PutPlayer(const Vec3& at) {
    Player()->GetTransform().SetPosition(at);
    Seconds(0.2f);
  }
};

TEST_F(CorridorLevelTest, ZoneThirteenOpensACorridorWhoseGemsAreCoinsAndWhoseEndLeadsHome) {
  world_->GetPrefs().SetInt(PlayerPrefKeys::UnlockerIndex, 14);  // every zone paid
  Load();
  auto* generator = world_->Assets().Find<LevelGenerator>("CorridorGenerator");
  ASSERT_NE(generator, nullptr);
  auto* entrance = world_->FindObjectOfType<LevelGenerationTrigger>();
  ASSERT_NE(entrance, nullptr) << "zone 13 opened the entrance";
  GameManager* game = GameManager::Instance(*world_);
  ASSERT_NE(game, nullptr);
  game->StartGame();
  LevelManager::Instance(*world_)->StartLevel();

  PutPlayer(entrance->GetTransform().Position());
  ASSERT_TRUE(generator->HasLevel());
  EXPECT_FALSE(entrance->GetObject().ActiveSelf());
  const Vec3 arrived = Player()->GetTransform().Position();
  EXPECT_GT(arrived.x, 20.f) << "outside the store's walls";
  EXPECT_FALSE(game->IsStageCompleted());

  std::vector<Gem*> gems;
  world_->FindObjectsOfType(gems);
  ASSERT_FALSE(gems.empty());
  const int coins = world_->GetPrefs().GetInt(PlayerPrefKeys::Coin, 0);
  PutPlayer(gems.front()->GetTransform().Position() - Vec3(0.f, 0.7f, 0.f));
  Seconds(1.f);  // the coin's flight lands
  EXPECT_EQ(world_->GetPrefs().GetInt(PlayerPrefKeys::Coin, 0), coins + 1);

  int wins = 0;
  game->OnStageSuccess.Add([&wins] { ++wins; });
  PutPlayer(generator->_endPortal.Get()->GetTransform().Position());
  EXPECT_EQ(wins, 1);
  EXPECT_LT(glm::length(Player()->GetTransform().Position()), 1.5f)
      << "on the open floor at the origin";
  EXPECT_FALSE(generator->HasLevel());
  EXPECT_TRUE(entrance->GetObject().ActiveSelf());

  // The win panel's button is what a finger lands on: the input blocker lies under it.
  Seconds(1.5f);
  const LevelPanel* panel = world_->FindObjectOfType<LevelPanel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->winPanel.Get()->ActiveInHierarchy());
  engine::Button* button = panel->winPanel.Get()->GetComponentInChildren<engine::Button>();
  ASSERT_NE(button, nullptr);
  const engine::Vec2 at = button->GetObject().GetComponent<engine::UIRect>()->ScreenRect().Center();
  EXPECT_EQ(engine::Canvas::ButtonAt(*world_, at), button);
}

}  // namespace
