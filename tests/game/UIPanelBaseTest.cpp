// The panel base, the panel registry and the panels that only cover the screen.
#include "game/base/panels/UIPanelBase.h"

#include <gtest/gtest.h>

#include <engine/Log.h>
#include <engine/World.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/CanvasGroup.h>
#include <engine/ui/LayoutElement.h>
#include <engine/ui/UIRect.h>

#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/base/panels/BlockInputPanel.h"
#include "game/base/panels/InitializePanel.h"
#include "game/base/panels/UISceneCanvasManager.h"

namespace {

// The three group fields that showing and hiding write together. A table row holds one set for the
// state before the call and one for the state expected after it.
struct Shown {
  float alpha;
  bool blocks;
  bool interactable;
};

Shown StateOf(const engine::CanvasGroup& g) { return {g.alpha, g.blocksRaycasts, g.interactable}; }

// The pointers start null: sc_ and gm_ are filled by Managed() or by the test itself, group_ by
// Panel().
class UIPanelBaseTest : public ::testing::Test {
 protected:
  engine::Object* Managed() {
    engine::Object* m = world_.CreateObject("Managers");
    m->AddComponent<Managers>();
    sc_ = m->AddComponent<SceneController>();
    gm_ = m->AddComponent<GameManager>();
    m->AddComponent<LevelManager>();
    return m;
  }
  // Gives each panel its own canvas and adds T last, so the rect, the group and the layout element
  // are already on the object when the panel component arrives. Passing false leaves one out for
  // the tests of missing parts.
  template <class T>
  T* Panel(const char* name, bool withGroup = true, bool withLayout = true) {
    engine::Object* canvas = world_.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Object* o = world_.CreateObject(name);
    o->SetParent(canvas);
    o->AddComponent<engine::UIRect>();
    // Every call with a group replaces group_, and a call without one leaves the old pointer, so a
    // test with two panels must copy it between the calls.
    if (withGroup) group_ = o->AddComponent<engine::CanvasGroup>();
    if (withLayout) o->AddComponent<engine::LayoutElement>();
    return o->AddComponent<T>();
  }

  engine::World world_;
  SceneController* sc_ = nullptr;
  GameManager* gm_ = nullptr;
  engine::CanvasGroup* group_ = nullptr;
};

TEST_F(UIPanelBaseTest, ShowAndHideSetTheGroupWhateverItHeldBefore) {
  struct Case {
    const char* name;
    Shown before;
    bool show;
    Shown expect;
  };
  // The half-faded row starts from mixed values (0.4, false, true), so it passes only if showing
  // writes both the alpha and the raycast flag instead of trusting either to be right.
  const Case cases[] = {
      {"show a hidden panel", {0.f, false, false}, true, {1.f, true, true}},
      {"show a shown panel", {1.f, true, true}, true, {1.f, true, true}},
      {"show a half-faded one", {0.4f, false, true}, true, {1.f, true, true}},
      {"hide a shown panel", {1.f, true, true}, false, {0.f, false, false}},
      {"hide a hidden panel", {0.f, false, false}, false, {0.f, false, false}},
  };
  BlockInputPanel* panel = Panel<BlockInputPanel>("Blocker");
  // One panel serves all rows. Each round overwrites all three fields first, so no row depends on
  // the one before.
  for (const Case& c : cases) {
    group_->alpha = c.before.alpha;
    group_->blocksRaycasts = c.before.blocks;
    group_->interactable = c.before.interactable;
    c.show ? panel->ShowPanel() : panel->HidePanel();
    const Shown s = StateOf(*group_);
    EXPECT_EQ(s.alpha, c.expect.alpha) << c.name;
    EXPECT_EQ(s.blocks, c.expect.blocks) << c.name;
    EXPECT_EQ(s.interactable, c.expect.interactable) << c.name;
    EXPECT_TRUE(panel->GetObject().ActiveSelf()) << c.name << ": a panel stays active";
  }
}

TEST_F(UIPanelBaseTest, AMissingGroupOrLayoutElementIsLoggedEachTime) {
  struct Case {
    bool group, layout;
    const char* expectLine;
  };
  const Case cases[] = {{false, true, "canvas group is null"},
                        {true, false, "layout element is null"}};
  for (const Case& c : cases) {
    BlockInputPanel* panel = Panel<BlockInputPanel>("Blocker", c.group, c.layout);
    // Created after the panel and anew for each case, so the count of 2 is one line from ShowPanel
    // and one from HidePanel.
    engine::LogCapture log;
    panel->ShowPanel();
    panel->HidePanel();
    EXPECT_EQ(log.Count(c.expectLine), 2u) << c.expectLine;
    if (c.group) {
      // HidePanel ran last, hence 0: a missing layout element must not keep the group from being
      // written.
      EXPECT_EQ(group_->alpha, 0.f) << "the group is still set";
    }
  }
}

TEST_F(UIPanelBaseTest, TheRegistryGivesTheFirstEntryWithExactlyThatIdentifier) {
  BlockInputPanel* first = Panel<BlockInputPanel>("First");
  BlockInputPanel* second = Panel<BlockInputPanel>("Second");
  UISceneCanvasManager* registry =
      world_.CreateObject("Registry")->AddComponent<UISceneCanvasManager>();
  // "Level" is listed twice with different panels, so the lookup has to stop at the first match.
  registry->panels = {{"Level", first}, {"Level", second}, {"Main", second}, {"", first}};
  struct Case {
    const char* id;
    UIPanelBase* expect;
  };
  // "main" and "Level " differ from a listed identifier only by case or a trailing space, and must
  // give null.
  const Case cases[] = {{"Level", first},    {"Main", second}, {"main", nullptr},
                        {"Level ", nullptr}, {"", first},      {"Tutorial", nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(registry->GetPanelByID(c.id), c.expect) << '"' << c.id << '"';
  // "Level" was found a moment ago, so null now shows that the lookup reads the current list and
  // keeps no earlier result.
  registry->panels.clear();
  EXPECT_EQ(registry->GetPanelByID("Level"), nullptr);
}

TEST_F(UIPanelBaseTest, TheCoversFollowTheStageAndSceneEvents) {
  Managed();
  InitializePanel* cover = Panel<InitializePanel>("Cover");
  // Saved now because the next Panel call points group_ at the blocker's group.
  engine::CanvasGroup* coverGroup = group_;
  // Cleared so that the cover being shown after the step can only be its own doing.
  coverGroup->alpha = 0.f;
  BlockInputPanel* blocker = Panel<BlockInputPanel>("Blocker");
  engine::CanvasGroup* blockerGroup = group_;
  blockerGroup->alpha = 0.f;
  world_.Step(1.f / 60.f);
  EXPECT_TRUE(cover->IsShown()) << "the cover shows from its first frame";
  EXPECT_FALSE(blocker->IsShown());

  gm_->OnStageFail.Invoke();
  EXPECT_TRUE(blocker->IsShown());
  sc_->OnSceneLoaded.Invoke();
  EXPECT_FALSE(cover->IsShown());
  EXPECT_FALSE(blocker->IsShown());
  // The scene load has just hidden the blocker, so being shown again is due to this event and not
  // left over from the failure.
  gm_->OnStageSuccess.Invoke();
  EXPECT_TRUE(blocker->IsShown());
}

TEST_F(UIPanelBaseTest, WithoutManagersAPanelSubscribesToNothing) {
  // The object is only named "Managers" and lacks that component. The controllers and their events
  // exist, but the panel has no registry to reach them through.
  engine::Object* m = world_.CreateObject("Managers");
  sc_ = m->AddComponent<SceneController>();
  gm_ = m->AddComponent<GameManager>();
  BlockInputPanel* blocker = Panel<BlockInputPanel>("Blocker");
  // Starts hidden, so a handler reacting to either event below would show up as a change.
  group_->alpha = 0.f;
  group_->blocksRaycasts = false;
  gm_->OnStageSuccess.Invoke();
  gm_->OnStageFail.Invoke();
  EXPECT_FALSE(blocker->IsShown()) << "it stays as the scene made it";
}

}  // namespace
