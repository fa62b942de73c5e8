// The level panels: the level bar around the current level, the tutorial hand until the first
// touch, and the end panels that return to play.
#include "game/base/panels/MainPanel.h"

#include <gtest/gtest.h>

#include <string>

#include <engine/Prefs.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/CanvasGroup.h>
#include <engine/ui/LayoutElement.h>
#include <engine/ui/UIRect.h>

#include "game/base/EventManager.h"
#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/base/SceneController.h"
#include "game/base/panels/BlockInputPanel.h"
#include "game/base/panels/LevelPanel.h"
#include "game/base/panels/TutorialPanel.h"
#include "game/kit/ArcadeIdleMover.h"

namespace {

// Shared set-up of the panel tests: a world with one object carrying the managers, and a canvas
// for the panels. No scene is really loaded. Tests raise SceneController's OnSceneLoaded by hand,
// start or complete the level through the managers, and then read the panels' state.
class PanelsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object* m = world_.CreateObject("Managers");
    m->AddComponent<Managers>();
    sc_ = m->AddComponent<SceneController>();
    gm_ = m->AddComponent<GameManager>();
    lm_ = m->AddComponent<LevelManager>();
    canvas_ = world_.CreateObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }
  engine::Object* Child(const char* name, engine::Object* parent) {
    engine::Object* o = world_.CreateObject(name);
    o->SetParent(parent);
    o->AddComponent<engine::UIRect>();
    return o;
  }
  // The group starts fully transparent. T is added last, so the group and the layout element are
  // already on the object when the panel is created.
  template <class T>
  T* Panel(const char* name) {
    engine::Object* o = Child(name, canvas_);
    o->AddComponent<engine::CanvasGroup>()->alpha = 0.f;
    o->AddComponent<engine::LayoutElement>();
    return o->AddComponent<T>();
  }
  // Steps whole frames of 1/60 s. Rounding in the running sum can add one more step, so checks on
  // a moving object after this call need a tolerance.
  void Frames(float seconds) {
    for (float t = 0.f; t < seconds; t += 1.f / 60.f) world_.Step(1.f / 60.f);
  }

  // Owns every object the fixtures create; the raw pointers here and in derived fixtures only
  // borrow from it.
  engine::World world_;
  SceneController* sc_ = nullptr;
  GameManager* gm_ = nullptr;
  LevelManager* lm_ = nullptr;
  engine::Object* canvas_ = nullptr;
};

class MainPanelTest : public PanelsFixture {};

// Each marker as "p" (past), "a" (current) or "-", then its number.
TEST_F(MainPanelTest, TheBarMarksAndNumbersTheLevelsAroundTheCurrentOne) {
  MainPanel* panel = Panel<MainPanel>("Main");
  for (int i = 0; i < 5; ++i) {
    engine::Object* unit = Child(("Unit " + std::to_string(i)).c_str(), &panel->GetObject());
    LevelBarUnit u;
    u.activePanel = Child("Active", unit)->AddComponent<engine::Image>();
    u.pastLevel = Child("Past", unit)->AddComponent<engine::Image>();
    u.levelText = Child("Number", unit)->AddComponent<engine::Label>();
    panel->levelBarUnits.push_back(u);
  }
  struct Case {
    int fakeLevel;  // 0: the key is absent
    const char* expect;
  };
  // Up to level 3 the numbers stay 1 to 5 and only the current mark moves. Beyond that the current
  // level keeps the middle marker, so level 10 starts the bar at 10 - 2 = 8 and ends it at 12. An
  // absent or negative level reads as level 1.
  const Case cases[] = {
      {0, "a:1 -:2 -:3 -:4 -:5"}, {1, "a:1 -:2 -:3 -:4 -:5"}, {-4, "a:1 -:2 -:3 -:4 -:5"},
      {2, "p:1 a:2 -:3 -:4 -:5"}, {3, "p:1 p:2 a:3 -:4 -:5"}, {10, "p:8 p:9 a:10 -:11 -:12"},
  };
  for (const Case& c : cases) {
    // The scene's own numbers, which levels 1 and 2 leave as they are.
    for (int i = 0; i < 5; ++i)
      panel->levelBarUnits[static_cast<size_t>(i)].levelText->SetText(std::to_string(i + 1));
    // Clears what the previous case stored, so that case 0 really runs without the key.
    world_.GetPrefs().DeleteKey(PlayerPrefKeys::FakeLevel);
    if (c.fakeLevel != 0) world_.GetPrefs().SetInt(PlayerPrefKeys::FakeLevel, c.fakeLevel);
    sc_->OnSceneLoaded.Invoke();
    std::string bar;
    for (const LevelBarUnit& u : panel->levelBarUnits) {
      if (!bar.empty()) bar += ' ';
      bar += u.pastLevel->Enabled() ? "p" : u.activePanel->Enabled() ? "a" : "-";
      bar += ":" + u.levelText->Text();
      // The string above prints "p" even when both images are on, so that overlap needs its own
      // check.
      EXPECT_FALSE(u.pastLevel->Enabled() && u.activePanel->Enabled()) << c.fakeLevel;
    }
    EXPECT_EQ(bar, c.expect) << "FakeLevel " << c.fakeLevel;
    EXPECT_TRUE(panel->IsShown());
  }
  lm_->StartLevel();
  EXPECT_FALSE(panel->IsShown()) << "play has started";
}

TEST_F(MainPanelTest, ABarShortOfFiveMarkersIsLeftAlone) {
  MainPanel* panel = Panel<MainPanel>("Main");
  // The two units hold null references, so the test also fails if the panel touches a marker
  // before counting them. Level 7 is one for which a full bar would be renumbered.
  panel->levelBarUnits.resize(2);  // markers without images or labels
  world_.GetPrefs().SetInt(PlayerPrefKeys::FakeLevel, 7);
  sc_->OnSceneLoaded.Invoke();
  EXPECT_TRUE(panel->IsShown());
}

class TutorialPanelTest : public PanelsFixture {};

TEST_F(TutorialPanelTest, TheHandSwipesFromEachSceneLoadUntilTheFirstTouch) {
  TutorialPanel* panel = Panel<TutorialPanel>("Tutorial");
  engine::Object* hand = Child("Hand", &panel->GetObject());
  hand->GetTransform().SetLocalPosition({195.f, -260.f, 0.f});
  panel->swerveHand = hand;
  // A few frames without a load: the hand must not have moved when its start is read.
  Frames(0.1f);
  const float startX = hand->GetTransform().LocalPosition().x;
  ASSERT_FLOAT_EQ(startX, 195.f);

  EXPECT_FALSE(panel->IsShown()) << "nothing shows it before a scene has loaded";
  sc_->OnSceneLoaded.Invoke();
  Frames(0.75f);
  EXPECT_TRUE(panel->IsShown());
  // A midpoint near 0 puts the far end near -195, so a 1.5 s leg covers about 390 units in 90
  // frames, or 4.3 a frame. The tolerance of 8 allows nearly two frames of lag, and the 15 used
  // below about three.
  EXPECT_NEAR(hand->GetTransform().LocalPosition().x, 0.f, 8.f) << "half way, linear";
  Frames(0.75f);
  EXPECT_NEAR(hand->GetTransform().LocalPosition().x, TutorialPanel::kSwipeToX, 15.f)
      << "a frame or two behind";
  Frames(1.5f);
  EXPECT_NEAR(hand->GetTransform().LocalPosition().x, startX, 15.f) << "and back: yoyo";

  lm_->StartLevel();  // the first touch
  EXPECT_FALSE(panel->IsShown());
  const float stoppedAt = hand->GetTransform().LocalPosition().x;
  Frames(0.5f);
  EXPECT_FLOAT_EQ(hand->GetTransform().LocalPosition().x, stoppedAt) << "the swipe is killed";

  // The hand may have stopped a few units off its start, so exact equality shows that a new load
  // resets it instead of swiping on from there.
  sc_->OnSceneLoaded.Invoke();
  EXPECT_TRUE(panel->IsShown());
  EXPECT_FLOAT_EQ(hand->GetTransform().LocalPosition().x, startX) << "back at its start";
}

class LevelPanelTest : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    panel_ = Panel<LevelPanel>("Level");
    engine::Object* root = &panel_->GetObject();
    panel_->inGamePanel = Child("InGame", root);
    panel_->winPanel = Child("Win", root);
    panel_->losePanel = Child("Lose", root);
    panel_->levelTexts = {Child("Level", panel_->inGamePanel.Get())->AddComponent<engine::Label>()};
    panel_->endGameCoinTexts = {
        Child("Coins", panel_->winPanel.Get())->AddComponent<engine::Label>()};
    // Each end panel gets the button a level would have: the win button goes on to the next level,
    // the lose button replays the current one.
    for (engine::Object* end : {panel_->winPanel.Get(), panel_->losePanel.Get()}) {
      engine::Object* b = Child("Button", end);
      b->AddComponent<engine::Image>();
      engine::Button* button = b->AddComponent<engine::Button>();
      if (end == panel_->winPanel.Get())
        button->onClick.Add([this] { panel_->LoadNextLevel(); });
      else
        button->onClick.Add([this] { panel_->ReloadLevel(); });
    }
    blocker_ = Panel<BlockInputPanel>("Blocker");
    panel_->blockInputPanel = blocker_;
    Frames(0.05f);
    // Every test of this fixture therefore begins in play, with the in-game panel active.
    sc_->OnSceneLoaded.Invoke();
    lm_->StartLevel();
  }
  // Relies on the button being the last child: the win panel's coin label is added before it. A
  // child added after the button would make this return the wrong object's component, or null.
  engine::Button* ButtonOf(engine::Object* end) {
    return end->Children().back()->GetComponent<engine::Button>();
  }
  LevelPanel* panel_ = nullptr;
  BlockInputPanel* blocker_ = nullptr;
};

TEST_F(LevelPanelTest, AnEndPanelGrowsInAndItsButtonReturnsToPlayWithoutALoad) {
  struct Case {
    bool success;
    const char* levelAfter;
  };
  // The cases share one world and build on each other: a win raises level 1 to 2, a loss keeps 2,
  // and the next win gives 3.
  const Case cases[] = {{true, "Level 2"}, {false, "Level 2"}, {true, "Level 3"}};
  for (const Case& c : cases) {
    engine::Object* end = c.success ? panel_->winPanel.Get() : panel_->losePanel.Get();
    ASSERT_TRUE(panel_->inGamePanel->ActiveSelf());
    gm_->CompleteStage(c.success);
    EXPECT_FALSE(panel_->inGamePanel->ActiveSelf());
    EXPECT_TRUE(blocker_->IsShown());
    Frames(0.3f);
    EXPECT_FALSE(end->ActiveSelf()) << "opens after half a second";
    // Now 1.5 s after the stage ended: half a second of delay, then up to a second for the panel
    // to grow to full scale.
    Frames(1.2f);
    EXPECT_TRUE(end->ActiveSelf());
    EXPECT_NEAR(end->GetTransform().LocalScale().x, 1.f, 1e-4f);

    engine::Button* button = ButtonOf(end);
    ASSERT_TRUE(button->IsInteractable());
    button->Click();
    // No frame is stepped after the click, so everything checked from here on must happen within
    // the click itself.
    EXPECT_FALSE(end->ActiveSelf()) << "closed at once";
    EXPECT_FALSE(button->IsInteractable()) << "so a second press finds nothing";
    EXPECT_FALSE(blocker_->IsShown());
    EXPECT_TRUE(panel_->inGamePanel->ActiveSelf());
    EXPECT_FALSE(gm_->IsStageCompleted()) << "the next stage can end";
    EXPECT_FALSE(sc_->loadingInProgress) << "no scene load";
    EXPECT_EQ(panel_->levelTexts[0]->Text(), c.levelAfter);
  }
}

TEST_F(LevelPanelTest, TheEndPanelShowsTheGemsOfThisStageOnly) {
  // Coins saved earlier must not leak into the end panel: with 40 stored and two gems collected it
  // reads 2, not 42.
  world_.GetPrefs().SetInt(PlayerPrefKeys::Coin, 40);
  EventManager::OnGemCollected.Invoke({}, {});
  EventManager::OnGemCollected.Invoke({}, {});
  gm_->CompleteStage(true);
  EXPECT_EQ(panel_->endGameCoinTexts[0]->Text(), "2");
  EXPECT_EQ(world_.GetPrefs().GetInt(PlayerPrefKeys::FakeLevel, 0), 2) << "raised at once";
  EXPECT_EQ(panel_->levelTexts[0]->Text(), "Level 1") << "shown from the next return to play";
}

// A button announces the return to the store (win or loss) before it puts the player on the store
// floor: whatever fell over stands up first, where it lies.
TEST_F(LevelPanelTest, AButtonAnnouncesTheReturnToTheStoreThenPutsThePlayerOnTheFloor) {
  engine::Object* player = world_.CreateObject("Player");
  player->AddComponent<Tillwork::ArcadeIdleMover>();
  panel_->storeFloorPoint = {1.f, 0.f, 2.f};
  std::vector<std::string> heard;
  auto listen = [&](bool success) {
    const engine::Vec3 p = player->GetTransform().Position();
    // The corridor position has x = 30 and the floor point x = 1, so the limit of 20 tells whether
    // the player had already been moved when the event arrived.
    heard.push_back(std::string(success ? "won" : "lost") +
                    (p.x > 20.f ? " in the corridor" : " on the floor"));
  };
  const uint64_t id = EventManager::OnReturnToStore.Add(listen);
  for (bool success : {false, true}) {
    // The previous pass left the player on the store floor, so each pass puts it back in the
    // corridor.
    player->GetTransform().SetPosition({30.f, 0.f, 5.f});
    gm_->CompleteStage(success);
    Frames(1.5f);
    ButtonOf(success ? panel_->winPanel.Get() : panel_->losePanel.Get())->Click();
    EXPECT_EQ(player->GetTransform().Position(), panel_->storeFloorPoint);
  }
  // The event is static and outlives this test, while the listener refers to local variables; left
  // registered, it would be called with dangling references.
  EventManager::OnReturnToStore.Remove(id);
  // Exactly two entries: each button press announces the return once, with its own result.
  EXPECT_EQ(heard, (std::vector<std::string>{"lost in the corridor", "won in the corridor"}));
}

}  // namespace
