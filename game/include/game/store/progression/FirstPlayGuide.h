#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <engine/Component.h>
#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/progression/UnlockerManager.h"
#include "game/store/trees/PickableTreeSpawner.h"

// The steps of the first play, in the order the money road takes them.
enum class FirstPlayStep : uint8_t { None, PickPods, StockShelf, Serve, TakeMoney, PayZone };

// What the store offers the player at a moment, as the guide reads it.
struct FirstPlayFacts {
  int money = 0;                  // what the player holds
  int price = 0;                  // the first zone's whole price
  bool moneyOnPile = false;       // the counter's money pile holds money
  bool customerWaits = false;     // a customer waits at the counter to be served
  bool cashierHired = false;      // the cashier employee serves instead of the player
  bool podsCarried = false;       // the player carries pods
  bool canCarryMorePods = false;  // the player's pile takes another pod
  bool shelfHasRoom = false;      // the pod shelf has a free slot
  bool ripeTree = false;          // a tree has a grown pod
};

// One step's look: its line of text and the marker's height over its place.
struct FirstPlayGuideStep {
  std::string Text;
  float MarkerHeight = 3.f;  // world units above the place's position
};

// The first-play guide: from the first touch until the first zone of the chain is paid, a marker
// of its own over the place of the next useful step and a line of text on the interface. It only
// asks for what the player can do at that moment (no step: neither shows). Once the first zone is
// paid it records "FirstPlayGuideDone" in the preferences and never shows again, also after a
// restart. See FirstPlayGuide.cpp.
class FirstPlayGuide : public engine::Component {
 public:
  static constexpr const char* kDoneKey = "FirstPlayGuideDone";

  // Scene references; all owned by their objects.
  engine::Ref<::UnlockerManager> UnlockerManager;  // the chain; its zone 0 is the goal
  engine::Ref<Tillwork::InventoryManager> player;  // whose pile is read (its spender: the money)
  std::vector<engine::Ref<PickableTreeSpawner>> trees;       // where pods are picked
  engine::Ref<MarketShelf> podShelf;                         // where pods are stocked
  engine::Ref<::Cashier> cashier;                            // where customers are served
  engine::Ref<Tillwork::PickableSourceCollector> moneyZone;  // where the counter's money is taken
  engine::Ref<engine::Object> marker;  // the world marker, moved over the step's place
  engine::Ref<engine::Object> panel;   // the interface line's panel, shown while a step is at hand
  engine::Ref<engine::Label> text;     // the interface line
  float bobHeight = 0.f;               // world units the marker bobs up and down
  float bobSpeed = 0.f;                // bobs per second

  FirstPlayGuideStep PickPods;
  FirstPlayGuideStep StockShelf;
  FirstPlayGuideStep Serve;
  FirstPlayGuideStep TakeMoney;
  FirstPlayGuideStep PayZone;

  // The next useful step for these facts, or None when the player can do nothing useful now.
  [[nodiscard]] static FirstPlayStep ChooseStep(const FirstPlayFacts& facts);

  void Start() override;
  void Update() override;

  [[nodiscard]] FirstPlayStep Step() const { return step_; }
  // The place the marker stands over, or null with no step.
  [[nodiscard]] engine::Object* StepTarget() const { return target_.Get(); }
  [[nodiscard]] bool IsDone() const { return done_; }

 private:
  [[nodiscard]] FirstPlayFacts ReadFacts() const;
  [[nodiscard]] engine::Object* TargetOf(FirstPlayStep step) const;
  [[nodiscard]] const FirstPlayGuideStep* DataOf(FirstPlayStep step) const;
  [[nodiscard]] bool FirstZonePaid() const;
  void Show(FirstPlayStep step, engine::Object* target);
  void Finish();

  FirstPlayStep step_ = FirstPlayStep::None;
  engine::Ref<engine::Object> target_;
  float bobTime_ = 0.f;
  bool done_ = false;
};
