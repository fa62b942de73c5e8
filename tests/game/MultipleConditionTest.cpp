// The multiple-condition producer: its remaining counts and production credits as it counts them
// (any one kind used up earns a credit and starts every count over), the production that spends
// two credits, the monitor's labels and its error line, and what the shipped praline machine
// makes of the loads a carrier brings.
#include "game/store/factories/PickableCollectorMultipleCondition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/Log.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/animation/AnimatorController.h>
#include <engine/physics/Collider.h>

#include "game/GameSetup.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/factories/MultipleConditionMonitor.h"
#include "game/store/factories/PickableCollectorMultipleConditionRuleset.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::Pickables::MultipleConditionMonitor;
using Tillwork::Pickables::PickableCollectorMultipleCondition;
using Tillwork::Pickables::PickableCollectorMultipleConditionRuleset;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kTick = 0.25f;    // seconds; a frame length that sums exactly
constexpr float kOnDelay = 0.5f;  // seconds from an intake to the flag on

// The shipped pools; a producer built in code with the recipe [bars × 2, hazelnuts × 1], an
// animator that only keeps the flag (productions happen when a test calls them), and a monitor
// of two labels. Carriers are told to the producer directly.
class MultipleConditionTest : public ::testing::Test {
 protected:
  MultipleConditionTest() {
    SetUpGameWorld(world);
    world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    bars = world.Assets().Find<PickablePoolerSO>("ChocolateBarPool");
    nuts = world.Assets().Find<PickablePoolerSO>("HazelnutPool");
    pralines = world.Assets().Find<PickablePoolerSO>("PralinePool");
    recipe = &world.Assets().Add<PickableCollectorMultipleConditionRuleset>("TestRecipe");
    recipe->TypeCountPairs = {{bars, 2}, {nuts, 1}};
    recipe->OutputPooler = pralines;
    flagOnly = &world.Assets().Add<engine::AnimatorController>("FlagOnly");
    flagOnly->parameters.push_back({"canProduce", engine::AnimatorParameterType::Bool});
    flagOnly->states.push_back({"Idle", 1.f, true, 1.f, {}, {}});
    flagOnly->Build();
    world.Step(kTick);
  }

  // A producer of `r`, with a monitor of `labels` labels.
  PickableCollectorMultipleCondition* MakeProducer(PickableCollectorMultipleConditionRuleset* r,
                                                   int labels) {
    Object* o = world.CreateObject("Producer");
    o->SetActive(false);
    auto point = [&](const char* name, const Vec3& at) {
      Object* p = world.CreateObject(name, o);
      p->GetTransform().SetPosition(at);
      return p;
    };
    auto* m = o->AddComponent<PickableCollectorMultipleCondition>();
    m->Ruleset = r;
    m->UnmodifyTransform = point("Bar Entry", {1, 1.5f, 0});
    m->UnmodifyTransformSecondProduct = point("Nut Entry", {1, 1.5f, 1});
    m->ModifyTransform = point("Outlet", {-2, 0.5f, 0});
    m->_stockpileEveryXSec = kOnDelay;
    auto* animator = o->AddComponent<engine::Animator>();
    animator->SetController(flagOnly);
    m->machineAnimator = animator;
    Object* monitorObject = point("Monitor", {0, 3, 0});
    monitor =
        monitorObject
            ->AddComponent<MultipleConditionMonitor>();  // finds its producer among its parents
    texts.clear();
    for (int i = 0; i < labels; ++i) {
      texts.push_back(world.CreateObject("Label", monitorObject)->AddComponent<engine::Label>());
      texts.back()->SetText("-");
      monitor->_itemCountTexts.emplace_back(texts.back());
    }
    o->SetActive(true);
    return m;
  }

  InventoryManager* MakeCarrier(const std::string& name, int barCount, int nutCount) {
    const std::string json = R"({"name": ")" + name + R"(", "position": [0, 0, -8],
      "components": [
        {"type": "BoxCollider"},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "PLAYER"},
        {"type": "InventoryManager", "_arcadeIdleMover": ")" +
                             name + R"(",
         "_inventoryVisible": {"stackingPoint": ")" +
                             name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 12, "HeightOffset": 0.25}}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}]})";
    auto* c = world
                  .Instantiate(engine::TemplateRef(
                      &world.Assets().AddTemplate(name, engine::Json::parse(json))))
                  ->GetComponent<InventoryManager>();
    for (int i = 0; i < barCount; ++i) c->AddPickable(bars->TakeFromPool());
    for (int i = 0; i < nutCount; ++i) c->AddPickable(nuts->TakeFromPool());
    return c;
  }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world.Step(kTick);
  }
  static engine::Collider& ColliderOf(InventoryManager* m) {
    return *m->GetObject().GetComponent<engine::Collider>();
  }
  static int Held(InventoryManager* m) { return m->_inventoryVisible.pickableIndex; }
  [[nodiscard]] static bool Flag(const PickableCollectorMultipleCondition* m) {
    return m->machineAnimator->GetBool("canProduce");
  }
  [[nodiscard]] std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (const engine::Label* l : texts) out.push_back(l->Text());
    return out;
  }

  engine::World world;
  PickablePoolerSO* bars = nullptr;
  PickablePoolerSO* nuts = nullptr;
  PickablePoolerSO* pralines = nullptr;
  PickableCollectorMultipleConditionRuleset* recipe = nullptr;
  engine::AnimatorController* flagOnly = nullptr;
  MultipleConditionMonitor* monitor = nullptr;
  std::vector<engine::Label*> texts;
};

// One item per frame, the first needed kind in recipe order that the carrier holds. A used-up
// count earns a credit and resets every count; the labels show each intake's remaining count and
// keep it until a production.
TEST_F(MultipleConditionTest, EveryUsedUpCountEarnsACreditAndStartsEveryCountOver) {
  struct After {
    int bars, nuts, credits;  // remaining counts and credits after one intake
  };
  struct Case {
    const char* what;
    int bars, nuts;  // what the carrier holds
    std::vector<After> steps;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"two bars and a hazelnut", 2, 1, {{1, 1, 0}, {2, 1, 1}, {2, 1, 2}}, {"0", "0"}},
      {"hazelnuts alone", 0, 3, {{2, 1, 1}, {2, 1, 2}, {2, 1, 3}}, {"2", "0"}},
      {"bars alone", 4, 0, {{1, 1, 0}, {2, 1, 1}, {1, 1, 1}, {2, 1, 2}}, {"0", "1"}},
      {"a bar and a hazelnut", 1, 1, {{1, 1, 0}, {2, 1, 1}}, {"1", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PickableCollectorMultipleCondition* m = MakeProducer(recipe, 2);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"2", "1"}));
    std::vector<std::pair<PickablePoolerSO*, int>> collected;
    m->Collected.Add(
        [&](PickablePoolerSO* pool, int count) { collected.emplace_back(pool, count); });
    InventoryManager* carrier = MakeCarrier(std::string("Carrier ") + c.what, c.bars, c.nuts);
    m->OnTriggerEnter(ColliderOf(carrier));  // the first intake in the entry's own step
    for (size_t k = 0; k < c.steps.size(); ++k) {
      if (k > 0) world.Step(kTick);
      EXPECT_EQ(m->Remaining(bars), c.steps[k].bars) << k;
      EXPECT_EQ(m->Remaining(nuts), c.steps[k].nuts) << k;
      EXPECT_EQ(m->amountToProduce, c.steps[k].credits) << k;
    }
    world.Step(kTick);
    EXPECT_EQ(collected.size(), c.steps.size()) << "nothing more to take";
    EXPECT_EQ(Held(carrier), 0);
    EXPECT_EQ(Labels(), c.labels);
    Seconds(1.f);  // the inputs have flown into their entries and vanished into their pools
    std::vector<Tillwork::Pickables::Pickable*> active;
    world.FindObjectsOfType(active, false);
    for (const auto* p : active)
      EXPECT_TRUE(p->Pool() != bars && p->Pool() != nuts) << "an input still out of its pool";
    m->ProduceOutput();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"2", "1"}));
    m->OnTriggerExit(ColliderOf(carrier));
  }
}

// Each production makes one output at the outlet, whatever the credits, and spends two; the
// flag goes off when that leaves none. An intake that completes no quota still starts the flag.
TEST_F(MultipleConditionTest, AProductionMakesOneOutputAndSpendsTwoCredits) {
  struct Case {
    int credits;
    int after;
    bool flagAfter;
  };
  for (const Case c :
       {Case{2, 0, false}, Case{3, 1, true}, Case{0, -2, false}, Case{-1, -3, false}}) {
    SCOPED_TRACE(c.credits);
    PickableCollectorMultipleCondition* m = MakeProducer(recipe, 2);
    int produced = 0;
    m->Produced.Add([&] { ++produced; });
    m->amountToProduce = c.credits;
    m->machineAnimator->SetBool("canProduce", true);
    m->ProduceOutput();
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(m->amountToProduce, c.after);
    EXPECT_EQ(Flag(m), c.flagAfter);
    ASSERT_EQ(m->PileCount(), 1);
    EXPECT_EQ(m->spawnedPickables.back()->Pool(), pralines);
    EXPECT_EQ(m->spawnedPickables.back()->GetTransform().Position(),
              m->ModifyTransform->GetTransform().Position());
  }

  PickableCollectorMultipleCondition* m = MakeProducer(recipe, 2);
  InventoryManager* carrier = MakeCarrier("One Bar", 1, 0);
  m->OnTriggerEnter(ColliderOf(carrier));
  EXPECT_EQ(m->amountToProduce, 0);
  Seconds(kOnDelay - kTick);
  EXPECT_FALSE(Flag(m));
  Seconds(kTick);
  EXPECT_TRUE(Flag(m));
  m->ProduceOutput();
  EXPECT_EQ(m->amountToProduce, -2);
  EXPECT_EQ(m->PileCount(), 1);
  EXPECT_FALSE(Flag(m));
}

TEST_F(MultipleConditionTest, AMonitorWithTooFewLabelsLogsItsErrorOnceAndNeverChanges) {
  auto& three = world.Assets().Add<PickableCollectorMultipleConditionRuleset>("ThreeKinds");
  three.TypeCountPairs = {
      {bars, 2}, {nuts, 1}, {world.Assets().Find<PickablePoolerSO>("CocoaPodPool"), 1}};
  three.OutputPooler = pralines;
  engine::LogCapture log;
  PickableCollectorMultipleCondition* m = MakeProducer(&three, 2);
  EXPECT_EQ(log.Count(MultipleConditionMonitor::kNotEnoughTexts), 1u);
  EXPECT_TRUE(log.Contains(
      "Not enough text fields to monitor! Add new text fields so monitor can show them",
      engine::LogLevel::Error));
  InventoryManager* carrier = MakeCarrier("Carrier", 2, 1);
  m->OnTriggerEnter(ColliderOf(carrier));
  Seconds(1.f);
  EXPECT_EQ(m->amountToProduce, 2);  // intake goes on
  m->ProduceOutput();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(log.Count(MultipleConditionMonitor::kNotEnoughTexts), 1u);
}

// The shipped praline machine, producing at its animation's moments: pralines per load when a
// carrier hands its whole load at once, and one praline per item when items come one at a time,
// slower than a production cycle (each intake starts the animation, which always makes an output).
TEST_F(MultipleConditionTest, TheShippedPralineMachineMakesPralinesAsItsCreditsAllow) {
  struct Case {
    int bars, nuts;
    int pralines;
  };
  const Case cases[] = {{2, 1, 1}, {0, 1, 1}, {1, 0, 1}, {4, 2, 2},
                        {6, 0, 2}, {0, 6, 3}, {4, 4, 3}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bars) + " bars, " + std::to_string(c.nuts) + " hazelnuts");
    Object* place = world.CreateObject("Place");
    place->GetTransform().SetPosition({12.f * static_cast<float>(++n), 0, 0});
    Object* o = world.Instantiate(
        engine::TemplateRef(world.Assets().FindTemplate("PralineMachine")), place);
    auto* m = o->GetComponent<PickableCollectorMultipleCondition>();
    InventoryManager* carrier = MakeCarrier("Carrier " + std::to_string(n), c.bars, c.nuts);
    m->OnTriggerEnter(ColliderOf(carrier));
    Seconds(20.f);
    EXPECT_EQ(m->PileCount(), c.pralines);
    EXPECT_FALSE(m->machineAnimator->GetBool("canProduce"));
    EXPECT_EQ(Held(carrier), 0);
    m->OnTriggerExit(ColliderOf(carrier));
  }

  Object* o = world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("PralineMachine")));
  auto* m = o->GetComponent<PickableCollectorMultipleCondition>();
  for (int k = 0; k < 3; ++k) {
    InventoryManager* carrier =
        MakeCarrier("Trickle " + std::to_string(k), k == 1 ? 1 : 0, k == 1 ? 0 : 1);
    m->OnTriggerEnter(ColliderOf(carrier));
    world.Step(kTick);
    m->OnTriggerExit(ColliderOf(carrier));
    Seconds(6.f);
    EXPECT_EQ(m->PileCount(), k + 1) << k;
  }
  EXPECT_EQ(m->amountToProduce, 1 - 2 + 0 - 2 + 1 - 2);
}

}  // namespace
