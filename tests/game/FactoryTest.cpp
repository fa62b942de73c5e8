// Stockpiler machines: the intake routine with its one timer for every carrier, a full input
// pile, the employees' delivery, the production flag's delayed calls, the two conversions and
// what physics each leaves its output with, and the shipped chocolate factory producing at the
// pace of its animation while its press moves.
#include "game/store/factories/PickableCollectorStockpiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/animation/AnimatorController.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/SilentAudioBackend.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/base/pooling/PoolingSystem.h"
#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/factories/Factory.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;
using Tillwork::Pickables::PickableCollectorStockpiler;
using Tillwork::Pickables::PickableCollectorStockpilerRuleset;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kTick = 0.25f;      // seconds; a frame length that sums exactly
constexpr float kInterval = 1.f;    // seconds between two intakes
constexpr float kModifying = 0.5f;  // seconds from an intake to the flag on
constexpr float kStop = 2.f;        // seconds from an empty pile to the flag off

// The shipped pools of pods and bars, and a machine built in code whose animator only keeps the
// flag: conversions happen when a test calls them. Grid 1 × 1 × 4 (capacity 4) at (3, 1, 0),
// outlet at (-2, 0.5, 0). Carriers are told to the machine directly.
class FactoryTest : public ::testing::Test {
 protected:
  FactoryTest() {
    SetUpGameWorld(world);
    world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    pods = world.Assets().Find<PickablePoolerSO>("CocoaPodPool");
    bars = world.Assets().Find<PickablePoolerSO>("ChocolateBarPool");
    ruleset = &world.Assets().Add<PickableCollectorStockpilerRuleset>("PodsToBars");
    ruleset->InputPoolerSO = pods;
    ruleset->OutputPoolerSO = bars;
    flagOnly = &world.Assets().Add<engine::AnimatorController>("FlagOnly");
    flagOnly->parameters.push_back({"canProduce", engine::AnimatorParameterType::Bool});
    flagOnly->states.push_back({"Idle", 1.f, true, 1.f, {}, {}});
    flagOnly->Build();
    machine = MakeMachine();
    world.Step(kTick);  // a warm frame: entries below come between frames, as in play
  }

  PickableCollectorStockpiler* MakeMachine() {
    Object* o = world.CreateObject("Machine");
    o->SetActive(false);
    auto point = [&](const char* name, const Vec3& at) {
      Object* p = world.CreateObject(name, o);
      p->GetTransform().SetPosition(at);
      return p;
    };
    auto* s = o->AddComponent<PickableCollectorStockpiler>();
    s->_ruleset = ruleset;
    s->_modifiedStockpilePoint = point("Outlet", {-2, 0.5f, 0});
    s->_unmodifiedStockpilePoint = point("Hopper", {3, 1, 0});
    s->modifyMovePos = point("Press", {0, 1, 0});
    s->modifiedMovePos = point("Start", {-1, 1, 0});
    s->_modifyingTimePerItem = kModifying;
    s->_stockpileEveryXSec = kInterval;
    s->stopMachineAfterXSeconds = kStop;
    s->RowColumnHeight = {1, 1, 4, 0.3f, 0.f};
    s->JumpDuration = 0.2f;
    auto* animator = o->AddComponent<engine::Animator>();
    animator->SetController(flagOnly);
    s->machineAnimator = animator;
    s->factoryCapacityTxt = point("Label", {0, 3, 0})->AddComponent<engine::Label>();
    o->SetActive(true);
    return s;
  }

  // A standing carrier with a collider and a pile of 1 × 1 × 12, holding `podCount` pods.
  InventoryManager* MakeCarrier(const std::string& name, int podCount) {
    const std::string json = R"({"name": ")" + name + R"(", "position": [0, 0, -8],
      "components": [
        {"type": "BoxCollider"},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "EMPLOYEE"},
        {"type": "InventoryManager", "_arcadeIdleMover": ")" +
                             name + R"(",
         "_inventoryVisible": {"stackingPoint": ")" +
                             name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 12, "HeightOffset": 0.25}}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}]})";
    auto* m = world
                  .Instantiate(engine::TemplateRef(
                      &world.Assets().AddTemplate(name, engine::Json::parse(json))))
                  ->GetComponent<InventoryManager>();
    for (int i = 0; i < podCount; ++i) m->AddPickable(pods->TakeFromPool());
    return m;
  }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world.Step(kTick);
  }
  // Steps `s` seconds; the times (from now, at the end of the frame) at which the input pile grew.
  std::vector<float> IntakeTimes(float s) {
    std::vector<float> times;
    size_t count = machine->_unmodifiedItems.size();
    for (int i = 1, n = static_cast<int>(std::lround(s / kTick)); i <= n; ++i) {
      world.Step(kTick);
      for (size_t k = count; k < machine->_unmodifiedItems.size(); ++k)
        times.push_back(kTick * static_cast<float>(i));
      count = machine->_unmodifiedItems.size();
    }
    return times;
  }
  [[nodiscard]] bool Flag() const { return machine->machineAnimator->GetBool("canProduce"); }
  [[nodiscard]] std::string LabelText() const { return machine->factoryCapacityTxt->Text(); }
  static engine::Collider& ColliderOf(InventoryManager* m) {
    return *m->GetObject().GetComponent<engine::Collider>();
  }
  static int Held(InventoryManager* m) { return m->_inventoryVisible.pickableIndex; }

  engine::World world;
  PickablePoolerSO* pods = nullptr;
  PickablePoolerSO* bars = nullptr;
  PickableCollectorStockpilerRuleset* ruleset = nullptr;
  engine::AnimatorController* flagOnly = nullptr;
  PickableCollectorStockpiler* machine = nullptr;
};

TEST_F(FactoryTest, AFreshMachineShowsNothingWaitingAgainstItsCapacity) {
  EXPECT_EQ(LabelText(), "0/4");
  EXPECT_FALSE(Flag());
  EXPECT_EQ(machine->GetPool(), bars);
  EXPECT_FALSE(machine->IsUnmodifiedItemCapacityFull());
}

// One input per interval up to the capacity, the timer held while the pile is full, and intake
// again one interval after a conversion frees a place. A frame that takes adds no time, so each
// intake after the first comes an interval and a frame after the one before. Upgrades change
// none of it.
TEST_F(FactoryTest,
       AFullMachineTakesOnePerIntervalUpToItsCapacityAndResumesOneIntervalAfterAConversion) {
  for (const int upgrades : {0, 2}) {
    SCOPED_TRACE(upgrades);
    machine = MakeMachine();
    for (int i = 0; i < upgrades; ++i) machine->Upgrade();
    InventoryManager* carrier = MakeCarrier("Carrier" + std::to_string(upgrades), 10);
    machine->OnTriggerEnter(ColliderOf(carrier));
    EXPECT_EQ(IntakeTimes(8.f), (std::vector<float>{1.f, 2.25f, 3.5f, 4.75f}));
    EXPECT_EQ(LabelText(), "4/4");
    EXPECT_EQ(Held(carrier), 6);
    EXPECT_TRUE(machine->IsUnmodifiedItemCapacityFull());
    EXPECT_FLOAT_EQ(machine->_currentStockpilingTimer, 0.f);  // held since the fourth intake

    machine->ModifyInstantiate();
    EXPECT_EQ(LabelText(), "3/4");
    EXPECT_EQ(IntakeTimes(2.f),
              (std::vector<float>{1.25f}));  // the timer counts again from the next frame
    EXPECT_EQ(LabelText(), "4/4");
    EXPECT_EQ(machine->currentStockpiledAmount, static_cast<int>(machine->_unmodifiedItems.size()));
    machine->OnTriggerExit(ColliderOf(carrier));
  }
}

// The one timer of a machine: kept across a carrier's visits, not reset while nobody brings an
// input (so the next input goes at once), and advanced by every carrier standing in the volume.
TEST_F(FactoryTest, TheIntakeTimerIsSharedByEveryCarrierAndKeptBetweenVisits) {
  InventoryManager* a = MakeCarrier("A", 6);
  machine->OnTriggerEnter(ColliderOf(a));
  Seconds(0.5f);
  machine->OnTriggerExit(ColliderOf(a));
  const float left = machine->_currentStockpilingTimer;
  EXPECT_FLOAT_EQ(left, 0.75f);  // the entry's own step counted the last frame too
  Seconds(5.f);
  EXPECT_FLOAT_EQ(machine->_currentStockpilingTimer, left);  // nobody in the volume
  machine->OnTriggerEnter(ColliderOf(a));
  EXPECT_EQ(IntakeTimes(1.f), (std::vector<float>{0.25f}));
  machine->OnTriggerExit(ColliderOf(a));

  // A carrier without inputs runs the timer up to the interval and takes nothing; then an
  // input goes at once.
  machine->ModifyInstantiate();
  Seconds(kModifying + kStop + 1.f);
  ASSERT_FALSE(Flag());
  InventoryManager* empty = MakeCarrier("Empty", 0);
  machine->OnTriggerEnter(ColliderOf(empty));
  Seconds(3.f);
  EXPECT_GE(machine->_currentStockpilingTimer, kInterval);
  EXPECT_LT(machine->_currentStockpilingTimer, kInterval + kTick + 1e-4f);
  machine->OnTriggerExit(ColliderOf(empty));
  Seconds(1.f);
  EXPECT_FALSE(Flag());  // the attempts without an input scheduled no "on"
  EXPECT_TRUE(machine->_unmodifiedItems.empty());
  machine->OnTriggerEnter(ColliderOf(a));
  EXPECT_EQ(machine->_unmodifiedItems.size(), 1u);  // in the entry's own step
  machine->OnTriggerExit(ColliderOf(a));

  // Two carriers standing in the volume advance the timer twice per frame: intakes come about
  // twice as often as the interval and a frame of a single carrier.
  machine->ModifyInstantiate();
  InventoryManager* b = MakeCarrier("B", 6);
  machine->OnTriggerEnter(ColliderOf(a));
  machine->OnTriggerEnter(ColliderOf(b));
  EXPECT_EQ(IntakeTimes(2.f), (std::vector<float>{0.5f, 1.f, 1.75f}));
  EXPECT_EQ(Held(a) + Held(b), 12 - 2 - 3);
}

// An employee's delivery ignores the interval, and a full pile only delays it a frame: the
// label then counts past the capacity. Nothing is taken from an employee without inputs.
TEST_F(FactoryTest, AnEmployeeDeliversAtOnceAndStillDeliversToAFullMachineOneFrameLater) {
  InventoryManager* employee = MakeCarrier("Employee", 6);
  (void)employee->StartRoutine(machine->CollectFromAI(employee));
  EXPECT_EQ(LabelText(), "1/4");
  for (int i = 0; i < 3; ++i) (void)employee->StartRoutine(machine->CollectFromAI(employee));
  EXPECT_EQ(LabelText(), "4/4");
  (void)employee->StartRoutine(machine->CollectFromAI(employee));
  EXPECT_EQ(LabelText(), "4/4");
  world.Step(kTick);
  EXPECT_EQ(LabelText(), "5/4");
  EXPECT_EQ(machine->_unmodifiedItems.size(), 5u);
  EXPECT_EQ(Held(employee), 1);
  // The fifth input lies in the grid's next cell, past its capacity.
  Seconds(1.f);
  const Vec3 fifth = machine->_unmodifiedItems.back()->GetTransform().Position();
  const Vec3 cell = machine->_unmodifiedStockpilePoint->GetTransform().TransformPoint(
      Tillwork::ArcadeIdleHelper::GetPoint(4, machine->RowColumnHeight));
  EXPECT_NEAR(fifth.y, cell.y, 1e-4f);

  InventoryManager* none = MakeCarrier("None", 0);
  Seconds(5.f);  // every pending "on" has fired
  machine->machineAnimator->SetBool("canProduce", false);
  (void)none->StartRoutine(machine->CollectFromAI(none));
  Seconds(1.f);
  EXPECT_FALSE(Flag());
  EXPECT_EQ(machine->_unmodifiedItems.size(), 5u);
}

// The flag comes on `_modifyingTimePerItem` after an intake, and goes off
// `stopMachineAfterXSeconds` after the first frame on which the pile is empty while it is on; an
// "off" that finds an input waiting (an intake came meanwhile) leaves the machine running.
TEST_F(FactoryTest, TheProductionFlagFollowsItsDelays) {
  InventoryManager* employee = MakeCarrier("Employee", 6);
  (void)employee->StartRoutine(machine->CollectFromAI(employee));
  Seconds(kModifying - kTick);
  EXPECT_FALSE(Flag());
  Seconds(kTick);
  EXPECT_TRUE(Flag());

  machine->ModifyInstantiate();  // the pile is empty from this frame
  Seconds(kStop);
  EXPECT_TRUE(Flag());
  Seconds(kTick);
  EXPECT_FALSE(Flag());
  Seconds(3.f);
  EXPECT_FALSE(Flag());  // the calls scheduled on later frames found the flag off already

  struct Case {
    float intakeAfter;  // seconds after the pile ran empty
    bool onAtTheStop;   // the flag when the first "off" is due
  };
  for (const Case c : {Case{0.5f, true}, Case{1.75f, true}}) {
    SCOPED_TRACE(c.intakeAfter);
    (void)employee->StartRoutine(machine->CollectFromAI(employee));
    Seconds(1.f);
    ASSERT_TRUE(Flag());
    machine->ModifyInstantiate();
    Seconds(c.intakeAfter);
    (void)employee->StartRoutine(machine->CollectFromAI(employee));
    Seconds(kStop - c.intakeAfter + kTick);
    EXPECT_EQ(Flag(), c.onAtTheStop);
    Seconds(kStop);
    EXPECT_TRUE(Flag()) << "stopped with an input waiting";
    machine->ModifyInstantiate();
    Seconds(kStop + 2 * kTick);
    EXPECT_FALSE(Flag());
  }
}

TEST_F(FactoryTest, ASecondConversionWithNoInputLeftDoesNothing) {
  // A plain function per variant: g++ 12's undefined-behaviour checker misreads calls through a
  // pointer to member function and reports a misaligned fixture.
  using Convert = void (*)(PickableCollectorStockpiler&);
  const Convert variants[] = {[](PickableCollectorStockpiler& m) { m.ModifyInstantiate(); },
                              [](PickableCollectorStockpiler& m) { m.ModifyItem(); }};
  for (const Convert convert : variants) {
    machine = MakeMachine();
    InventoryManager* employee = MakeCarrier("Employee", 1);
    (void)employee->StartRoutine(machine->CollectFromAI(employee));
    ASSERT_EQ(LabelText(), "1/4");
    convert(*machine);
    EXPECT_EQ(LabelText(), "0/4");
    EXPECT_EQ(machine->PileCount(), 1);
    convert(*machine);
    EXPECT_EQ(LabelText(), "0/4");
    EXPECT_EQ(machine->currentStockpiledAmount, 0);
    EXPECT_EQ(machine->PileCount(), 1);
  }
}

// The outlet variant leaves the product to physics: a live body, pushed off after its delay.
// The pile variant jumps it into the output grid with its physics off, so it stays on the pile.
// Either way the consumed input jumps into the press and goes back to its pool.
// The machine's sounds play on the pool's sound players in the frame of the event: the drop as an
// input lands on its pile, the production sound as an output is made, by either conversion.
TEST_F(FactoryTest, AnInputLandingAndAnOutputMadeEachSoundAtOnce) {
  world.CreateObject("Pool")->AddComponent<PoolingSystem>();
  world.Step(kTick);  // the pool makes its sound players
  auto* drop = world.Assets().Find<engine::AudioClip>("Drop");
  auto* produce = world.Assets().Find<engine::AudioClip>("Produce");
  ASSERT_TRUE(drop && produce);
  machine->dropSound = drop;
  machine->produceSound = produce;
  const auto& backend =
      static_cast<engine::SilentAudioBackend&>(world.GetSystem<engine::AudioSystem>()->Backend());
  auto heard = [&backend](const engine::AudioClip* clip) {
    int n = 0;
    for (const auto& v : backend.Voices()) n += &v.clip->Original() == clip ? 1 : 0;
    return n;
  };
  InventoryManager* employee = MakeCarrier("Employee", 2);
  struct Step {
    const char* what;
    void (*act)(PickableCollectorStockpiler&, InventoryManager&);
    int drops;
    int produced;
  };
  const Step steps[] = {
      {"an input delivered",
       [](PickableCollectorStockpiler& m, InventoryManager& c) {
         (void)c.StartRoutine(m.CollectFromAI(&c));
       },
       1, 0},
      {"a second input",
       [](PickableCollectorStockpiler& m, InventoryManager& c) {
         (void)c.StartRoutine(m.CollectFromAI(&c));
       },
       2, 0},
      {"a stacked output",
       [](PickableCollectorStockpiler& m, InventoryManager&) { m.ModifyItem(); }, 2, 1},
      {"a dropped output",
       [](PickableCollectorStockpiler& m, InventoryManager&) { m.ModifyInstantiate(); }, 2, 2},
      {"nothing left to convert",
       [](PickableCollectorStockpiler& m, InventoryManager&) { m.ModifyItem(); }, 2, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(*machine, *employee);
    EXPECT_EQ(heard(drop), s.drops);
    EXPECT_EQ(heard(produce), s.produced);
  }
}

TEST_F(FactoryTest, BothConversionsTurnTheTopInputIntoOneOutputAndRecycleTheInput) {
  InventoryManager* employee = MakeCarrier("Employee", 4);
  for (int i = 0; i < 4; ++i) (void)employee->StartRoutine(machine->CollectFromAI(employee));
  Seconds(1.f);
  const Vec3 outlet = machine->_modifiedStockpilePoint->GetTransform().Position();

  Pickable* top = machine->_unmodifiedItems.back().Get();
  machine->ModifyInstantiate();
  Pickable* dropped = machine->spawnedPickables.back().Get();
  EXPECT_EQ(dropped->Pool(), bars);
  EXPECT_EQ(dropped->GetTransform().Position(), outlet);
  auto* body = dropped->GetObject().GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_TRUE(dropped->GetObject().GetComponent<engine::Collider>()->Enabled());
  Seconds(1.f);  // past the product's push delay of 0.5 s
  EXPECT_GT(outlet.x - dropped->GetTransform().Position().x, 0.5f) << "pushed along its -right";
  EXPECT_TRUE(pods->pooledObjectQueue.Contains(top));

  std::vector<Pickable*> stacked;
  for (int k = 0; k < 3; ++k) {
    Pickable* input = machine->_unmodifiedItems.back().Get();
    machine->ModifyItem();
    Pickable* out = machine->spawnedPickables.back().Get();
    EXPECT_EQ(out->GetTransform().LocalScale(),
              Vec3(0.f));  // it grows back while it shows at the start point
    EXPECT_TRUE(out->GetObject().GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_FALSE(out->GetObject().GetComponent<engine::Collider>()->Enabled());
    stacked.push_back(out);
    Seconds(1.f);
    EXPECT_TRUE(pods->pooledObjectQueue.Contains(input));
  }
  EXPECT_EQ(LabelText(), "0/4");
  Seconds(2.f);  // past every push delay: none moved a stacked product
  for (size_t k = 0; k < stacked.size(); ++k) {
    // Cell k + 1: the dropped product is the pile's first item.
    const Vec3 cell = outlet + Tillwork::ArcadeIdleHelper::GetPoint(static_cast<int>(k) + 1,
                                                                    machine->RowColumnHeight);
    const Vec3 p = stacked[k]->GetTransform().Position();
    EXPECT_NEAR(p.x, cell.x, 1e-4f) << k;
    EXPECT_NEAR(p.y, cell.y, 1e-4f) << k;
    EXPECT_NEAR(p.z, cell.z, 1e-4f) << k;
    EXPECT_EQ(stacked[k]->GetTransform().LocalScale(), stacked[k]->DefaultScale());
  }
}

// The shipped chocolate factory: with pods waiting, its animation converts one per cycle of
// 1.5 s while its press moves; its output zone hands the bars to a standing carrier.
TEST_F(FactoryTest, TheShippedChocolateFactoryProducesOneBarPerCycleWhileItsPressMoves) {
  Object* place = world.CreateObject("Place");
  place->GetTransform().SetPosition({10, 0, 0});
  Object* o = world.Instantiate(
      engine::TemplateRef(world.Assets().FindTemplate("ChocolateFactory")), place);
  auto* factory = o->GetComponent<Factory>();
  PickableCollectorStockpiler* s = factory->ReturnStockPiler();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetPool(), bars);
  EXPECT_EQ(s->factoryCapacityTxt->Text(), "0/12");
  Object* press = o->FindChild("Press");
  ASSERT_NE(press, nullptr);
  const float rest = press->GetTransform().LocalPosition().y;

  InventoryManager* employee = MakeCarrier("Employee", 6);
  for (int i = 0; i < 6; ++i) (void)employee->StartRoutine(s->CollectFromAI(employee));
  EXPECT_EQ(s->factoryCapacityTxt->Text(), "6/12");
  // On after 0.5 s; then one conversion at 1.0 s into each 1.5 s cycle.
  float lowest = rest;
  std::vector<float> made;
  for (int i = 1; i <= 48; ++i) {
    const int before = s->PileCount();
    world.Step(kTick);
    if (s->PileCount() != before) made.push_back(kTick * static_cast<float>(i));
    lowest = std::min(lowest, press->GetTransform().LocalPosition().y);
  }
  ASSERT_EQ(made.size(), 6u);
  for (size_t k = 1; k < made.size(); ++k) EXPECT_FLOAT_EQ(made[k] - made[k - 1], 1.5f) << k;
  EXPECT_LT(lowest, rest - 0.2f) << "the press works while the machine produces";
  EXPECT_FALSE(s->machineAnimator->GetBool("canProduce"));  // stopped after the pile ran empty
  EXPECT_FLOAT_EQ(press->GetTransform().LocalPosition().y, rest);
  EXPECT_EQ(s->factoryCapacityTxt->Text(), "0/12");

  auto* zone = o->GetComponentInChildren<Tillwork::PickableSourceCollector>();
  ASSERT_NE(zone, nullptr);
  InventoryManager* player = MakeCarrier("Player", 0);
  zone->OnTriggerEnter(ColliderOf(player));
  Seconds(3.f);
  EXPECT_EQ(Held(player), 6);
  EXPECT_EQ(s->PileCount(), 0);
}

}  // namespace
