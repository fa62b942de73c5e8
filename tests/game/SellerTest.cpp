// Sellers: the pace of the sell routine and its end, when each variant credits a sale, a carrier
// that leaves while items are in the air, the value labels, the markers' punches on the counter,
// the player-only zone and the kinds a zone buys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>
#include <engine/ui/Camera.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/UIRect.h>

#include "game/GameSetup.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/counters/ResourceUI.h"
#include "game/kit/counters/ScoreMonitorVisualizer.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/pools/ScoreMovablePoolerSO.h"
#include "game/kit/pools/TextPoolerSO.h"
#include "game/kit/stations/PickableSellerFloatingImage.h"
#include "game/kit/stations/PickableSellerFloatingText.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::PickableSellerBase;
using Tillwork::PickableSellerFloatingImage;
using Tillwork::PickableSellerFloatingText;
using Tillwork::ResourceUI;
using Tillwork::DataAssets::RuntimeResourceUIVariable;
using Tillwork::DataAssets::SaveableRuntimeIntVariable;
using Tillwork::DataAssets::ScoreMonitorVisualizer;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kTick = 0.05f;  // seconds
// The two values differ so that a total tells which goods were sold: two bars make 10, two pods 6.
constexpr int kBarValue = 5;
constexpr int kPodValue = 3;

// A camera, a canvas with the money counter and its icon, pools of bars (worth 5) and pods
// (worth 3), value labels and markers, and one seller of each kind, told of carriers directly.
class SellerTest : public ::testing::Test {
 protected:
  // Builds the assets first, then the camera and counter, then the sellers, because each group
  // points to the ones before it.
  SellerTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    money = &world.Assets().Add<SaveableRuntimeIntVariable>("Money");
    counterUI = &world.Assets().Add<RuntimeResourceUIVariable>("MoneyCounterUI");
    bars = MakeItemPool("Bar", kBarValue);
    pods = MakeItemPool("Pod", kPodValue);
    labels = &world.Assets().Add<Tillwork::Pools::TextPoolerSO>("Labels");
    labels->_maxSize = 10;
    labels->_behaviour =
        engine::TemplateRef(&world.Assets().AddTemplate("ValueLabel", engine::Json::parse(R"(
      {"name": "ValueLabel", "components": [{"type": "Label", "fontSize": 0.5}]})")));
    markers = &world.Assets().Add<Tillwork::Pools::ScoreMovablePoolerSO>("Markers");
    markers->_maxSize = 10;
    markers->_behaviour =
        engine::TemplateRef(&world.Assets().AddTemplate("Marker", engine::Json::parse(R"(
      {"name": "Marker", "components": [{"type": "UIRect", "sizeDelta": [30, 30]}, {"type": "ScoreMovable"}]})")));
    // The visualizer and the ResourceUI below never refer to each other directly; they meet
    // through the shared counterUI asset and the same money variable.
    visualizer = &world.Assets().Add<ScoreMonitorVisualizer>("MoneyMarkers");
    visualizer->_scoreMovablePool = markers;
    visualizer->_scoreUIParentObject = counterUI;
    visualizer->_resource = money;
    visualizer->_visualizationDuration = kVisualization;

    Object* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->GetTransform().SetPosition(Vec3(0.f, 12.f, -10.f));
    cam->GetTransform().SetEulerAngles(Vec3(50.f, 0.f, 0.f));
    Object* canvasObject = world.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    icon = world.CreateObject("Coin Icon", canvasObject);
    auto* rect = icon->AddComponent<engine::UIRect>();
    rect->SetAnchors(engine::Vec2(0.f, 1.f));
    rect->SetStoredAnchoredPosition(engine::Vec2(52.f, -52.f));
    Object* counterObject = world.CreateObject("MoneyCounter", canvasObject);
    // The object stays inactive until its fields are filled, so the component is not switched on
    // with null references. Both sellers below are built the same way.
    counterObject->SetActive(false);
    counterObject->AddComponent<engine::UIRect>();
    counter = counterObject->AddComponent<ResourceUI>();
    counter->ResourceImageScalable = icon;
    counter->_runtimeResourceUIVariable = counterUI;
    counter->_resource = money;
    counter->_valueText = counterObject->AddComponent<engine::Label>();
    counterObject->SetActive(true);

    Object* t = world.CreateObject("TextSeller");
    t->SetActive(false);
    t->GetTransform().SetPosition(Vec3(2.f, 0.f, 0.f));
    text = t->AddComponent<PickableSellerFloatingText>();
    text->IncomeResource = money;
    text->_textPooler = labels;
    Setup(*text);
    t->SetActive(true);
    Object* i = world.CreateObject("ImageSeller");
    i->SetActive(false);
    i->GetTransform().SetPosition(Vec3(-2.f, 0.f, 0.f));
    image = i->AddComponent<PickableSellerFloatingImage>();
    image->_scoreMonitorVisualizer = visualizer;
    Setup(*image);
    i->SetActive(true);
    // One step lets the new objects start up before a test body runs.
    world.Step(kTick);
  }

  static constexpr float kVisualization = 0.4f;
  static constexpr float kJump = 0.3f;
  // Two items per second means a take every 0.5 s. The 0.3 s jump is shorter, so by default one
  // item lands before the next is taken. This runs before the seller is activated, because the
  // wait between sales is made in Awake; a test that changes _sellRate later has to call Awake
  // again.
  static void Setup(PickableSellerBase& s) {
    s._sellRate = 2.f;
    s._jumpDuration = kJump;
    s._jumpHeight = 1.f;
  }

  // The name ties the parts together: "Bar" gives the asset BarData, the pool BarPool and a
  // template whose Pickable refers to "BarData" by name. The data asset is therefore added before
  // the template.
  PickablePoolerSO* MakeItemPool(const std::string& name, int value) {
    auto& data = world.Assets().Add<Tillwork::Pickables::PickableData>(name + "Data");
    data.IsVisible = true;
    data.SellValue = value;
    auto* pool = &world.Assets().Add<PickablePoolerSO>(name + "Pool");
    pool->_maxSize = 20;
    pool->_behaviour = engine::TemplateRef(&world.Assets().AddTemplate(
        name, engine::Json::parse(R"({"name": ")" + name +
                                  R"(", "components": [{"type": "Pickable", "_pickableData": ")" +
                                  name + R"(Data"}]})")));
    return pool;
  }

  // A standing carrier with room for 10, holding `items` of `pool`.
  InventoryManager* MakeCarrier(const std::string& name, bool player, PickablePoolerSO* pool,
                                int items) {
    // The template refers to its own object and to its child Stack by name, so `name` has to
    // appear the same in all three places. One row, one column and ten levels give the room for
    // 10, with items 0.25 apart. `player` sets both the mover type and isMainPlayer, which must
    // agree.
    const std::string json = R"({"name": ")" + name + R"(", "components": [
        {"type": "BoxCollider"},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": ")" +
                             std::string(player ? "PLAYER" : "EMPLOYEE") + R"("},
        {"type": "InventoryManager", "_arcadeIdleMover": ")" +
                             name + R"(",
         "_inventoryVisible": {"stackingPoint": ")" +
                             name + R"(/Stack", "isMainPlayer": )" + (player ? "true" : "false") +
                             R"(,
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 10, "HeightOffset": 0.25}}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}]})";
    auto* m = world
                  .Instantiate(engine::TemplateRef(
                      &world.Assets().AddTemplate(name, engine::Json::parse(json))))
                  ->GetComponent<InventoryManager>();
    // Filled only after the instance exists, as items go in through the inventory's own
    // AddPickable.
    Give(m, pool, items);
    return m;
  }
  void Give(InventoryManager* m, PickablePoolerSO* pool, int items) {
    for (int k = 0; k < items; ++k) m->AddPickable(pool->TakeFromPool());
  }
  static engine::Collider& ColliderOf(InventoryManager* m) {
    return *m->GetObject().GetComponent<engine::Collider>();
  }
  // Reads the inventory's running index as the number of items held: 3 after three are given, 2
  // after the first sale.
  static int Held(InventoryManager* m) { return m->_inventoryVisible.pickableIndex; }
  void Seconds(float s) {
    // Rounds to whole ticks, so a quotient just below a whole number does not lose one: 0.75 s is
    // 15 ticks.
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world.Step(kTick);
  }

  // The world owns the assets and objects that the raw pointers below refer to, so they are valid
  // only as long as it lives.
  engine::World world;
  SaveableRuntimeIntVariable* money = nullptr;
  RuntimeResourceUIVariable* counterUI = nullptr;
  PickablePoolerSO* bars = nullptr;
  PickablePoolerSO* pods = nullptr;
  Tillwork::Pools::TextPoolerSO* labels = nullptr;
  Tillwork::Pools::ScoreMovablePoolerSO* markers = nullptr;
  ScoreMonitorVisualizer* visualizer = nullptr;
  Object* icon = nullptr;
  ResourceUI* counter = nullptr;
  PickableSellerFloatingText* text = nullptr;
  PickableSellerFloatingImage* image = nullptr;
};

TEST_F(SellerTest, ACarrierLosesOneItemPerIntervalAndTheRoutineEndsAfterItsLastItem) {
  struct Case {
    const char* name;
    bool textSeller;
    float rate;  // items per second
  };
  for (const Case& c :
       {Case{"text, 2 per second", true, 2.f}, Case{"image, 5 per second", false, 5.f}}) {
    SCOPED_TRACE(c.name);
    // The cast gives both branches the common base type; without it the conditional operator has
    // two unrelated pointer types.
    PickableSellerBase* seller = c.textSeller ? static_cast<PickableSellerBase*>(text) : image;
    seller->_sellRate = c.rate;
    seller->Awake();  // the wait is made on creation
    InventoryManager* carrier =
        MakeCarrier(std::string("Carrier") + c.name, true, c.textSeller ? bars : pods, 3);
    const float interval = 1.f / c.rate;
    // The trigger is called directly, so the carrier needs no physics contact and the moment of
    // entry is exact.
    seller->OnTriggerEnter(ColliderOf(carrier));
    EXPECT_EQ(Held(carrier), 2) << "the first at once";
    // Half an interval puts each check midway between two takes. At 2 per second the takes come at
    // 0, 0.5 and 1.0 s and the checks at 0.25, 0.75 and 1.25 s, so a take that is a tick late does
    // not matter.
    Seconds(0.5f * interval);
    EXPECT_EQ(Held(carrier), 2);
    Seconds(interval);
    EXPECT_EQ(Held(carrier), 1);
    Seconds(interval);
    EXPECT_EQ(Held(carrier), 0);
    Seconds(interval);  // the routine looks once more, finds nothing and ends
    // Still inside, given another item: only a new entry sells it.
    Give(carrier, c.textSeller ? bars : pods, 1);
    // Two seconds are four intervals for the slower seller and ten for the faster, plenty for a
    // routine that was still running to take the item.
    Seconds(2.f);
    EXPECT_EQ(Held(carrier), 1);
    seller->OnTriggerEnter(ColliderOf(carrier));
    Seconds(2.f);
    EXPECT_EQ(Held(carrier), 0);
    // Three items from the first entry and one from the second.
    EXPECT_EQ(seller->SoldCount(), 4);
    seller->soldByKind = {};
  }
}

TEST_F(SellerTest, TheTextSellerCreditsAtTheLandingTheImageSellerWhenItsMarkerArrives) {
  struct Case {
    const char* name;
    bool textSeller;
    float creditAfter;  // seconds from the take
    int value;
  };
  // Expected times from the take: the text seller credits after the 0.3 s jump, the image seller
  // after 0.3 + 1.5 * 0.4 = 0.9 s, once the marker has made its way too.
  for (const Case& c : {Case{"text", true, kJump, kBarValue},
                        Case{"image", false, kJump + 1.5f * kVisualization, kPodValue}}) {
    SCOPED_TRACE(c.name);
    // Back to zero for each case, because the loop below takes the first non-zero value as the
    // credit.
    money->SetRuntimeValue(0);
    InventoryManager* carrier =
        MakeCarrier(std::string("Carrier") + c.name, true, c.textSeller ? bars : pods, 1);
    (c.textSeller ? static_cast<PickableSellerBase*>(text) : image)
        ->OnTriggerEnter(ColliderOf(carrier));
    float t = 0.f;
    // The limit ends the loop if no credit comes; t is then near 5 and the check on the time
    // fails.
    while (money->RuntimeValue() == 0 && t < 5.f) {
      world.Step(kTick);
      t += kTick;
    }
    // A tween made between frames starts at the next one: up to a tick late.
    EXPECT_NEAR(t, c.creditAfter, 1.5f * kTick);
    EXPECT_EQ(money->RuntimeValue(), c.value);
    // No step lies between the credit and this check, so the counter has to follow in the same
    // tick.
    EXPECT_EQ(counter->ShownValue(), c.value) << "the number shows it as it lands";
  }
}

TEST_F(SellerTest, ACarrierThatLeavesStopsTheSalesAndItemsInTheAirStillLandAndCredit) {
  for (const bool textSeller : {true, false}) {
    SCOPED_TRACE(textSeller ? "text" : "image");
    money->SetRuntimeValue(0);
    PickableSellerBase* seller = textSeller ? static_cast<PickableSellerBase*>(text) : image;
    // Takes come at 0 and 0.5 s and the first landing at 0.8 s, so at 0.75 s both items are still
    // in the air.
    seller->_jumpDuration = 0.8f;  // longer than the half-second wait: two in the air at once
    InventoryManager* carrier = MakeCarrier(std::string("Leaver") + (textSeller ? "T" : "I"), true,
                                            textSeller ? bars : pods, 3);
    seller->OnTriggerEnter(ColliderOf(carrier));
    Seconds(0.75f);
    EXPECT_EQ(seller->InFlight(), 2);
    // The exit at 0.75 s comes before the third take, due at 1.0 s, so one of the three items must
    // remain.
    seller->OnTriggerExit(ColliderOf(carrier));
    // The second item lands at about 1.3 s and its marker needs some 0.6 s more, so everything has
    // arrived well within this wait.
    Seconds(3.f);
    EXPECT_EQ(Held(carrier), 1) << "no sale after leaving";
    EXPECT_EQ(seller->InFlight(), 0);
    EXPECT_EQ(visualizer->InFlight(), 0);
    // Both items that had left the carrier are paid for, though it was gone when they landed: 10
    // for bars, 6 for pods.
    EXPECT_EQ(money->RuntimeValue(), 2 * (textSeller ? kBarValue : kPodValue));
    seller->_jumpDuration = kJump;
  }
}

TEST_F(SellerTest, ALabelShowsTheValueRisesAndGoesBackToItsPool) {
  InventoryManager* carrier = MakeCarrier("Carrier", true, bars, 1);
  text->OnTriggerEnter(ColliderOf(carrier));
  // Two ticks past the landing, when the label is out and still rising.
  Seconds(kJump + 2 * kTick);
  std::vector<engine::Label*> found;
  world.FindObjectsOfType(found, false);
  const engine::Label* shown = nullptr;
  // The money counter has a Label as well, so the search goes by the template's object name.
  for (const engine::Label* l : found)
    if (l->GetObject().Name() == "ValueLabel") shown = l;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, "5");
  // The wait began after the label appeared, so a full display time from here surely covers the
  // end of its rise.
  Seconds(text->_feedbackShownDuration);
  EXPECT_EQ(labels->pooledObjectQueue.Count(), 1u) << "back when the rise ends";
  // The label is pooled and not destroyed, so the pointer still holds and the object keeps the
  // height it reached.
  EXPECT_NEAR(shown->GetTransform().Position().y, 1.f + text->_feedbackUpMovementDistance, 1e-3f);
}

TEST_F(SellerTest, TwoMarkersArrivingCloseTogetherPunchTheIconTwice) {
  image->_sellRate = 5.f;  // 0.2 s apart, within the 0.3 s punch
  // Awake makes the wait anew from the changed rate; without it the takes would stay 0.5 s apart.
  image->Awake();
  InventoryManager* carrier = MakeCarrier("Carrier", true, pods, 2);
  // The resting scale, read before any marker arrives, is what each later deviation is measured
  // from.
  const float base = icon->GetTransform().LocalScale().x;
  image->OnTriggerEnter(ColliderOf(carrier));
  std::vector<float> arrivals;
  std::vector<std::pair<float, float>> scales;  // (time, deviation of the icon's scale)
  int last = money->RuntimeValue();
  constexpr float kFine = 1.f / 120.f;  // the punch's first swing is short
  for (float t = 0.f; t < 3.f; t += kFine) {
    world.Step(kFine);
    // The image seller credits when its marker arrives, so a change in the money gives the arrival
    // time.
    if (money->RuntimeValue() != last) arrivals.push_back(t);
    last = money->RuntimeValue();
    // The absolute value counts a swing in either direction, growing or shrinking.
    scales.emplace_back(t, std::abs(icon->GetTransform().LocalScale().x - base));
  }
  // Fatal, because the checks below index both arrivals.
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(money->RuntimeValue(), 2 * kPodValue);
  // Largest deviation strictly inside the window. The small margin at both ends leaves out the
  // samples on the limits, so the frame of an arrival belongs to neither neighbouring window.
  auto largest = [&](float from, float to) {
    float m = 0.f;
    for (const auto& [t, d] : scales)
      if (t > from + 1e-4f && t < to - 1e-4f) m = std::max(m, d);
    return m;
  };
  // Takes 0.2 s apart should give arrivals 0.2 s apart; the tolerance is a little over two fine
  // steps. The quiet window below, from 0.16 s to the second arrival, exists only if this holds.
  ASSERT_NEAR(arrivals[1] - arrivals[0], 0.2f, 0.02f);
  // The punch swings out once and back (elasticity 0) within 0.16 s of its start: a swing
  // after the second arrival is the punch restarted.
  EXPECT_GT(largest(arrivals[0], arrivals[0] + 0.1f), 0.05f) << "the first punch";
  // The icon must be at rest just before the second arrival. Otherwise the swing measured next
  // could be a remainder of the first punch.
  EXPECT_LT(largest(arrivals[0] + 0.16f, arrivals[1]), 0.01f) << "the first punch's swing is over";
  EXPECT_GT(largest(arrivals[1], arrivals[1] + 0.1f), 0.05f) << "the second punch";
  EXPECT_NEAR(icon->GetTransform().LocalScale().x, base, 1e-4f) << "and it settles";
  // Both markers are back in their pool after the flight.
  EXPECT_EQ(markers->pooledObjectQueue.Count(), 2u);
}

TEST_F(SellerTest, APlayerOnlyZoneLetsPassersByKeepTheirGoodsAndBuysOnlyItsKinds) {
  image->_playerOnly = true;
  image->_buys = {pods};
  // The employee carries pods, a kind the zone does buy, so only the player-only rule can refuse
  // it.
  InventoryManager* employee = MakeCarrier("Employee", false, pods, 2);
  image->OnTriggerEnter(ColliderOf(employee));
  // Four intervals of 0.5 s, enough for both pods to go if the zone accepted the employee.
  Seconds(2.f);
  EXPECT_EQ(Held(employee), 2) << "a passer-by keeps its goods";
  InventoryManager* player = MakeCarrier("Player", true, bars, 2);
  // The pods are added after the bars, so the seller has to choose by kind and stop when only bars
  // are left.
  Give(player, pods, 2);
  image->OnTriggerEnter(ColliderOf(player));
  image->OnTriggerExit(
      ColliderOf(employee));  // a passer-by leaving does not stop the player's sale
  // The pods leave at 0 and 0.5 s and are credited by about 1.4 s; the rest of the wait would show
  // a bar being sold.
  Seconds(3.f);
  EXPECT_EQ(Held(player), 2) << "the bars stay";
  EXPECT_FALSE(player->ContainsPickable(pods));
  // Two pods make 6; a bar sold as well would bring it to 11.
  EXPECT_EQ(money->RuntimeValue(), 2 * kPodValue);
}

}  // namespace
