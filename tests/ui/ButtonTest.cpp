// A button built from the data files, with its click bound there, pressed by pointer routing.
#include "UiFixture.h"
#include "engine/AssetDatabase.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {
namespace {

// Builds a small menu from JSON and presses it with simulated pointer events, counting the clicks
// that get through. The fixture registers a counting component, then instantiates the menu, whose
// button names that component's operation as its click target. The tests send pointer downs and
// ups to the canvas and read the count, or ask the canvas where the press began. The menu lives
// for a whole test, so the count is reset before each press that is checked.
class Counter : public engine::Component {
 public:
  void Add() { ++clicks; }
  int clicks = 0;
};

class ButtonTest : public UiFixture {
 protected:
  ButtonTest() {
    // The JSON below refers to the type and the operation by these strings, so they must match its
    // "type" and "call" entries.
    world.Registry().Component<Counter>("Counter").Operation("Add", &Counter::Add);
    // The button spans 170..370 × 440..520; its label inside it has an image of its own.
    const auto& t = world.Assets().AddTemplate("Menu", engine::Json::parse(R"({
      "name": "Menu", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Play", "components": [
          {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
           "anchoredPosition": [270, 480], "sizeDelta": [200, 80]},
          {"type": "Image", "sprite": "button"},
          {"type": "Button", "onClick": [{"target": "Menu/Counter", "type": "Counter", "call": "Add"}]}],
         "children": [{"name": "Label", "components": [
           {"type": "UIRect", "sizeDelta": [100, 40]}, {"type": "Image"}]}]},
        {"name": "Counter", "components": [{"type": "Counter"}]},
        {"name": "Banner", "components": [
          {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
           "anchoredPosition": [270, 800], "sizeDelta": [400, 100]}, {"type": "Image"}]}]})"));
    menu = world.Instantiate(engine::TemplateRef(&t));
    counter = menu->FindChild("Counter")->GetComponent<Counter>();
    play = menu->FindChild("Play");
  }

  engine::Object* menu = nullptr;
  engine::Object* play = nullptr;
  Counter* counter = nullptr;
};

TEST_F(ButtonTest, ClickIsDownThenUpOverTheSameButton) {
  using engine::Vec2;
  // `inside` lies left of the label, on the button's own image; `otherInside` is 10 units from the
  // right edge (370) and 5 from the 520 edge, so down and up can differ and still click.
  const Vec2 inside{200, 470}, onLabel{270, 480}, outside{100, 100}, otherInside{360, 515},
      onBanner{270, 800};
  struct Press {
    const char* name;
    Vec2 down, up;
    int clicks;
  };
  const std::vector<Press> presses = {
      {"down and up inside", inside, otherInside, 1},
      {"down on the label inside the button", onLabel, inside, 1},
      {"up outside", inside, outside, 0},
      {"up over another element", inside, onBanner, 0},
      {"down outside", outside, inside, 0},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    counter->clicks = 0;
    engine::Canvas::PointerDown(world, p.down);
    engine::Canvas::PointerUp(world, p.up);
    EXPECT_EQ(counter->clicks, p.clicks);
  }
  // An up without a down clicks nothing.
  counter->clicks = 0;
  // The last row's press was already released, so no press is pending here.
  engine::Canvas::PointerUp(world, inside);
  EXPECT_EQ(counter->clicks, 0);
}

TEST_F(ButtonTest, NotInteractableButtonsAndGroupsDoNotClick) {
  auto* button = play->GetComponent<engine::Button>();
  // The group sits on the menu's root, so it reaches the button through the hierarchy.
  auto* group = menu->AddComponent<engine::CanvasGroup>();
  const auto click = [&] {
    counter->clicks = 0;
    engine::Canvas::PointerDown(world, {270, 480});
    engine::Canvas::PointerUp(world, {270, 480});
    return counter->clicks;
  };
  // Shows that the point does click while everything is enabled; without this the zeros below
  // would prove nothing.
  EXPECT_EQ(click(), 1);
  group->interactable = false;
  EXPECT_EQ(click(), 0);
  // Each switch is turned back on before the next goes off, so every zero has a single cause.
  group->interactable = true;
  button->interactable = false;
  EXPECT_EQ(click(), 0);
  button->interactable = true;
  group->blocksRaycasts = false;  // the pointer goes through to nothing
  EXPECT_EQ(click(), 0);
}

TEST_F(ButtonTest, ThePressRemembersWhetherItBeganOnAnInteractableButton) {
  using engine::Vec2;
  const Vec2 onButton{270, 480}, onBanner{270, 800}, outside{100, 100};
  struct Press {
    const char* name;
    Vec2 down;
    bool interactable;
    // Expected answer, the same while held and at the release.
    bool onAButton;
  };
  const Press presses[] = {
      {"on the button", onButton, true, true},
      {"on an element that is no button", onBanner, true, false},
      {"on nothing", outside, true, false},
      {"on a button that does not answer", onButton, false, false},
  };
  auto* button = play->GetComponent<engine::Button>();
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    button->interactable = p.interactable;
    engine::Canvas::PointerDown(world, p.down);
    EXPECT_EQ(engine::Canvas::PressBeganOnButton(world), p.onAButton) << "while held";
    // Every release is over empty space, so a true answer can only come from where the press
    // began.
    engine::Canvas::PointerUp(world, outside);
    EXPECT_EQ(engine::Canvas::PressBeganOnButton(world), p.onAButton) << "at its release";
  }
}

}  // namespace
}  // namespace uitest
