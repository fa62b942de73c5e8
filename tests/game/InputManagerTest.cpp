// The template input path's manager: which touch starts the game and the level, and the tap
// events it raises every frame.
#include "game/base/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/UIRect.h>

#include "game/GameSetup.h"
#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"

namespace {

using engine::PointerEvent;
using Events = std::vector<std::string>;
constexpr float kFrame = 1.f / 60.f;  // seconds

// The managers' object of the start-up scene, with every start and tap written down.
class InputManagerTest : public ::testing::Test {
 protected:
  void Build(bool withManagers) {
    SetUpGameWorld(world);
    input = world.GetSystem<engine::Input>();
    engine::Object* o = world.CreateObject("Managers");
    if (withManagers) o->AddComponent<Managers>();
    sc = o->AddComponent<SceneController>();
    gm = o->AddComponent<GameManager>();
    lm = o->AddComponent<LevelManager>();
    im = o->AddComponent<InputManager>();
    gm->OnGameStart.Add([this] { events.emplace_back("game start"); });
    lm->OnLevelStart.Add([this] { events.emplace_back("level start"); });
    im->OnTapDown.Add([this] { events.emplace_back("tap down"); });
    im->OnTapUp.Add([this] { events.emplace_back("tap up"); });
  }
  void Touch() {
    input->Push(PointerEvent::Kind::Down, {100, 100});
    world.Step(kFrame);
    world.Step(kFrame);  // held
    input->Push(PointerEvent::Kind::Up, {100, 100});
    world.Step(kFrame);
  }
  // Ends what the last touch started, as finishing a level and the game would.
  void EndRound() {
    lm->FinishLevel();
    gm->EndGame();
    events.clear();
  }

  engine::World world;
  engine::Input* input = nullptr;
  SceneController* sc = nullptr;
  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  InputManager* im = nullptr;
  Events events;
};

TEST_F(InputManagerTest, TouchesBeforeALevelSceneHasLoadedStartNothing) {
  Build(true);
  Touch();
  Touch();
  EXPECT_EQ(events, (Events{"tap down", "tap up", "tap down", "tap up"}));
  EXPECT_FALSE(gm->IsGameStarted());
  EXPECT_FALSE(lm->IsLevelStarted());
}

TEST_F(InputManagerTest, TheFirstTouchAfterEachLevelLoadStartsTheGameThenTheLevelOnce) {
  Build(true);
  sc->OnSceneLoaded.Invoke();
  Touch();
  EXPECT_EQ(events, (Events{"game start", "level start", "tap down", "tap up"}));
  EXPECT_TRUE(im->isStarted);

  // Ended by other means, the round is not restarted by later touches.
  EndRound();
  Touch();
  EXPECT_EQ(events, (Events{"tap down", "tap up"}));

  // Each level load arms it again.
  EndRound();
  sc->OnSceneLoaded.Invoke();
  EXPECT_FALSE(im->isStarted);
  Touch();
  EXPECT_EQ(events, (Events{"game start", "level start", "tap down", "tap up"}));
}

// A button before play (the main panel's "Shop") takes its press without starting the level.
TEST_F(InputManagerTest, APressOnAButtonStartsNothing) {
  Build(true);
  engine::Object* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::Object* b = world.CreateObject("Shop", canvas);
  auto* rect = b->AddComponent<engine::UIRect>();
  rect->SetAnchorMin({0.f, 0.f});
  rect->SetAnchorMax({1.f, 1.f});
  rect->SetSizeDelta({0.f, 0.f});
  b->AddComponent<engine::Image>();
  int clicks = 0;
  b->AddComponent<engine::Button>()->onClick.Add([&clicks] { ++clicks; });
  sc->OnSceneLoaded.Invoke();
  world.Step(kFrame);
  Touch();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(lm->IsLevelStarted());
  b->SetActive(false);
  Touch();
  EXPECT_TRUE(lm->IsLevelStarted());
}

TEST_F(InputManagerTest, WithoutTheManagersMarkerNoLevelLoadIsHeard) {
  Build(false);
  sc->OnSceneLoaded.Invoke();
  Touch();
  EXPECT_EQ(events, (Events{"tap down", "tap up"}));
}

TEST_F(InputManagerTest, ADisabledManagerStopsListeningForLevelLoads) {
  Build(true);
  const size_t before = sc->OnSceneLoaded.ListenerCount();
  im->SetEnabled(false);
  EXPECT_EQ(sc->OnSceneLoaded.ListenerCount(), before - 1);
  sc->OnSceneLoaded.Invoke();
  EXPECT_TRUE(im->isStarted);
  im->SetEnabled(true);
  EXPECT_EQ(sc->OnSceneLoaded.ListenerCount(), before) << "subscribed once, not twice";
}

TEST_F(InputManagerTest, APressAndReleaseInOneFrameRaisesOnlyTapDown) {
  Build(true);
  input->Push(PointerEvent::Kind::Down, {5, 5});
  input->Push(PointerEvent::Kind::Up, {5, 5});
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(events, Events{"tap down"});
}

}  // namespace
