// The order in which the engine calls components, and when.
#include <gtest/gtest.h>

#include <map>

#include "EngineFixture.h"
#include "TempAssets.h"
#include "engine/Random.h"
#include "support/Succeeds.h"

namespace enginetest {
namespace {

using engine::Object;
using Lines = std::vector<std::string>;

// Drives worlds frame by frame and compares the callbacks that components receive with an exact
// expected order. Probe components write lines such as "A.Awake" to the shared Journal, and their
// react function lets a test change the world from inside a callback. Tests build objects directly
// or load small scenes from temporary files, clear the journal, step the world and compare what
// was written. Covered are the stages of a frame, activation, late additions, destruction, pause
// and quit, and the end of a world, including which world is current afterwards.
class LifecycleTest : public EngineFixture {};

TEST_F(LifecycleTest, OneComponentThroughTheFrame) {
  Object* o = world.CreateObject("A");
  o->AddComponent<Probe>();
  // Adding a component to an active object runs Awake and OnEnable at once, without waiting for a
  // frame.
  EXPECT_EQ(Journal(), (Lines{"A.Awake", "A.OnEnable"}));
  Journal().clear();

  // A frame of 0.02 s is exactly one physics step long, so one FixedUpdate is due in it.
  world.Step(0.02f);
  EXPECT_EQ(Journal(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  Journal().clear();
  world.Step(0.02f);
  EXPECT_EQ(Journal(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  Journal().clear();

  world.Destroy(o);
  EXPECT_TRUE(o->IsDestroyed());
  EXPECT_TRUE(Journal().empty());  // destruction waits for the end of the frame
  // Half a physics step brings no FixedUpdate. The object is already marked destroyed but still
  // gets the Update and LateUpdate of this frame before it is taken down.
  world.Step(0.01f);
  EXPECT_EQ(Journal(), (Lines{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

// An engine service that writes its hooks to the journal.
class JournalSystem : public engine::WorldSystem {
 public:
  void OnFrameBegin() override { Journal().push_back("system.FrameBegin"); }
  void OnFixedStep(float) override { Journal().push_back("system.FixedStep"); }
  void OnFrameEnd() override { Journal().push_back("system.FrameEnd"); }
};

TEST_F(LifecycleTest, OneFrameRunsEveryStageInTheDocumentedOrder) {
  TempAssets assets;
  assets.Write("scenes/Next.json",
               R"({"objects": [{"name": "B", "components": [{"type": "Probe"}]}]})");
  // The build list ties the scene name to a file in the temporary folder; LoadSceneAsync below
  // finds it by that name.
  world.Scenes().SetBuildList({{"Next", "scenes/Next.json"}}, assets.Dir());
  world.AddSystem(std::make_unique<JournalSystem>());
  EXPECT_NE(world.GetSystem<JournalSystem>(), nullptr);

  Object* a = world.CreateObject("A");
  auto* pa = a->AddComponent<Probe>();
  auto* pc = world.CreateObject("C")->AddComponent<Probe>();
  // Everything is requested from A's first Update, to show where each request takes effect. A is
  // gone after that frame, so this runs only once.
  pa->react = [&](Probe& self, std::string_view hook) {
    if (hook != "Update") return;
    // The call is made through C because A no longer exists when it comes due.
    pc->DelayedCall(0.f, [] { Journal().push_back("call.Run"); });  // due in the next frame
    (void)self.GetWorld().Scenes().LoadSceneAsync("Next");
    self.GetWorld().Destroy(&self.GetObject());
  };
  Journal().clear();
  world.Step(0.02f);
  world.Step(0.02f);
  // In the first frame the loaded scene comes in after LateUpdate and before removals, so B wakes
  // before A is disabled. B's Start waits for the second frame, where B follows C because it was
  // enabled later. The delayed call runs between the Updates and the LateUpdates, and the system's
  // fixed step follows the components' FixedUpdate.
  EXPECT_EQ(Journal(),
            (Lines{
                "system.FrameBegin", "A.Start",       "C.Start",                           //
                "A.FixedUpdate",     "C.FixedUpdate", "system.FixedStep",                  //
                "A.Update",          "C.Update",      "A.LateUpdate",     "C.LateUpdate",  //
                "B.Awake",           "B.OnEnable",    "A.OnDisable",      "A.OnDestroy",   //
                "system.FrameEnd",                                                         //
                "system.FrameBegin", "B.Start",                                            //
                "C.FixedUpdate",     "B.FixedUpdate", "system.FixedStep",                  //
                "C.Update",          "B.Update",      "call.Run",                          //
                "C.LateUpdate",      "B.LateUpdate",  "system.FrameEnd",                   //
            }));
}

TEST_F(LifecycleTest, PhysicsStepsFollowAccumulatedTime) {
  struct Case {
    float frame;  // seconds per frame
    int frames;
    int fixedSteps;  // 0.02 s each
  };
  // Sixty frames of 1/60 s make 1 s, or 50 steps. Two frames of 0.05 s make 5: two steps in the
  // first with 0.01 s left over, then three. Three frames of 0.01 s make 0.03 s, so one step with
  // time to spare. One long frame of 0.1 s catches up with 5 steps at once. Three of the cases end
  // right on a step boundary, where a step lost to rounding would show.
  const Case cases[] = {{1.f / 60.f, 60, 50}, {0.05f, 2, 5}, {0.01f, 3, 1}, {0.1f, 1, 5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.frame);
    // Each case gets its own world, so leftover time and the frame count start from zero.
    engine::World w;
    Object* o = w.CreateObject("A");
    auto* p = o->AddComponent<Probe>();
    float seenFixedDelta = 0.f, seenFrameDelta = 0.f;
    // The same deltaTime field is read in both hooks: it holds the physics step during FixedUpdate
    // and the frame length during Update. The world is destroyed after the two floats, and its
    // closing callbacks still reach this function, so it may write to them only in the frame
    // hooks.
    p->react = [&](Probe& self, std::string_view hook) {
      if (hook == "FixedUpdate") seenFixedDelta = self.GetWorld().GetTime().deltaTime;
      if (hook == "Update") seenFrameDelta = self.GetWorld().GetTime().deltaTime;
    };
    for (int i = 0; i < k.frames; ++i) w.Step(k.frame);
    EXPECT_EQ(p->fixedUpdates, k.fixedSteps);
    EXPECT_EQ(p->updates, k.frames);
    EXPECT_EQ(w.GetTime().frameCount, static_cast<uint64_t>(k.frames));
    EXPECT_NEAR(w.GetTime().time, k.frame * k.frames, 1e-5);
    EXPECT_FLOAT_EQ(seenFixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(seenFrameDelta, k.frame);
  }
}

TEST_F(LifecycleTest, ASceneIsCreatedAndEnabledBeforeAnyStart) {
  TempAssets assets;
  // A's Holder points at C, which stands later in the file, so the reference can't be filled in
  // while the file is read strictly front to back.
  assets.Write("scenes/Shop.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}, {"type": "Holder", "target": "B/C"}]},
    {"name": "B", "children": [{"name": "C", "components": [{"type": "Probe"}]}]}
  ]})");
  world.Scenes().SetBuildList({{"Shop", "scenes/Shop.json"}}, assets.Dir());

  const engine::Result<engine::Scene*> loaded = world.Scenes().LoadScene("Shop");
  ASSERT_TRUE(cs_test::Succeeds(loaded));
  engine::Scene* scene = *loaded;
  // LoadScene has already run these calls by the time it returns. They go object by object, each
  // Awake followed by its own OnEnable.
  EXPECT_EQ(Journal(), (Lines{"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable"}));
  Object* a = scene->Find("A");
  Object* c = scene->Find("B/C");
  EXPECT_EQ(a->GetComponent<Holder>()->target.Get(), c);  // references are set before any call

  // When the first Start runs, every object of the scene is already enabled.
  bool cLiveAtAStart = false;
  // The probe exists only once the scene is loaded. Setting react now is still early enough,
  // because Start waits for the first Step.
  a->GetComponent<Probe>()->react = [&](Probe&, std::string_view hook) {
    if (hook == "Start") cLiveAtAStart = c->GetComponent<Probe>()->IsActiveAndEnabled();
  };
  Journal().clear();
  world.Step(0.01f);
  EXPECT_TRUE(cLiveAtAStart);
  EXPECT_EQ(JournalOf({"Start"}), (Lines{"A.Start", "C.Start"}));
}

// Looks at the rest of its scene from Awake and OnEnable.
class LooksAround : public engine::Component {
 public:
  Probe* childProbe = nullptr;
  size_t probesInScene = 0;
  bool childActive = false;
  // Awake only records what it sees; the test checks it after LoadScene has returned.
  void Awake() override {
    childProbe = GetObject().GetComponentInChildren<Probe>();
    std::vector<Probe*> all;
    GetWorld().FindObjectsOfType(all);
    probesInScene = all.size();
    // The child count is tested first, so that GetChild(0) is asked for only when a child exists.
    childActive = GetObject().ChildCount() > 0 && GetObject().GetChild(0)->ActiveInHierarchy();
  }
};

TEST_F(LifecycleTest, AtAwakeTheWholeSceneIsAlreadyActive) {
  // The type must be registered under its name before the load, since the scene file refers to it
  // by that name.
  world.Registry().Component<LooksAround>("LooksAround");
  TempAssets assets;
  assets.Write("scenes/Shop.json", R"({"objects": [
    {"name": "A", "components": [{"type": "LooksAround"}],
     "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
    {"name": "C", "components": [{"type": "Probe"}]}
  ]})");
  world.Scenes().SetBuildList({{"Shop", "scenes/Shop.json"}}, assets.Dir());
  const engine::Result<engine::Scene*> loaded = world.Scenes().LoadScene("Shop");
  ASSERT_TRUE(cs_test::Succeeds(loaded));
  engine::Scene* scene = *loaded;
  auto* looks = scene->Find("A")->GetComponent<LooksAround>();
  EXPECT_TRUE(looks->childActive);
  EXPECT_EQ(looks->childProbe, scene->Find("A/B")->GetComponent<Probe>());
  // The two are B and C. C comes after A in the file and is nevertheless found from A's Awake.
  EXPECT_EQ(looks->probesInScene, 2u);

  // The same when a parent is activated later: its children are active before its OnEnable.
  Object* parent = world.CreateObject("P");
  Object* child = world.CreateObject("Q", parent);
  auto* childProbe = child->AddComponent<Probe>();
  parent->SetActive(false);
  // childActiveAtDisable starts as true, the wrong answer, so the check below also fails if
  // OnDisable is never called.
  bool childActiveAtEnable = false, childActiveAtDisable = true;
  size_t probesBelowAtEnable = 0;
  // The probe is added while its object is inactive, so neither Awake nor OnEnable has run yet and
  // react is in place for the first OnEnable.
  auto* parentProbe = parent->AddComponent<Probe>();
  parentProbe->react = [&](Probe& self, std::string_view hook) {
    if (hook == "OnEnable") {
      childActiveAtEnable = child->ActiveInHierarchy();
      std::vector<Probe*> below;
      self.GetObject().GetComponentsInChildren(below);
      probesBelowAtEnable = below.size();
    }
    if (hook == "OnDisable") childActiveAtDisable = child->ActiveInHierarchy();
  };
  parent->SetActive(true);
  EXPECT_TRUE(childActiveAtEnable);
  // GetComponentsInChildren counts the object it starts from: the parent's own probe and the
  // child's make 2.
  EXPECT_EQ(probesBelowAtEnable, 2u);
  EXPECT_TRUE(childProbe->IsActiveAndEnabled());
  parent->SetActive(false);
  EXPECT_FALSE(childActiveAtDisable);  // deactivation is settled before the first OnDisable
}

// Moves another object of its scene when it wakes up.
class MovesAtAwake : public engine::Component {
 public:
  engine::Ref<Object> what;
  engine::Ref<Object> to;
  // Re-parenting here happens in the middle of the scene's activation, while later objects are
  // still waiting for their turn.
  void Awake() override { what->SetParent(to.Get()); }
};

// An object moved by a callback before its own turn to be enabled still gets it, once.
TEST_F(LifecycleTest, AnObjectMovedBeforeItsTurnIsEnabledOnce) {
  // Both references are registered as fields, so the scene file can set them by path before Awake
  // uses them.
  world.Registry()
      .Component<MovesAtAwake>("MovesAtAwake")
      .Field("what", &MovesAtAwake::what)
      .Field("to", &MovesAtAwake::to);
  TempAssets assets;
  // D has had its turn when C lands under it.
  assets.Write("scenes/Shop.json", R"({"objects": [
    {"name": "D"},
    {"name": "A", "components": [{"type": "MovesAtAwake", "what": "B/C", "to": "D"},
                                 {"type": "MovesAtAwake", "what": "B/E", "to": "Off"}]},
    {"name": "B", "children": [{"name": "C", "components": [{"type": "Probe"}]},
                               {"name": "E", "components": [{"type": "Probe"}]}]},
    {"name": "Off", "active": false}
  ]})");
  world.Scenes().SetBuildList({{"Shop", "scenes/Shop.json"}}, assets.Dir());
  const engine::Result<engine::Scene*> loaded = world.Scenes().LoadScene("Shop");
  ASSERT_TRUE(cs_test::Succeeds(loaded));
  engine::Scene* scene = *loaded;
  // C leaves B before B's turn and lands under D, whose turn is over, so a plain walk down the
  // tree would miss it. E lands under an inactive object and must get no call yet.
  EXPECT_EQ(Journal(), (Lines{"C.Awake", "C.OnEnable"}));
  EXPECT_TRUE(scene->Find("D/C")->GetComponent<Probe>()->IsActiveAndEnabled());
  EXPECT_FALSE(scene->Find("Off/E")->ActiveInHierarchy());
  scene->Find("Off")->SetActive(true);
  // The journal was not cleared since the load, so a second OnEnable for C would appear here.
  EXPECT_EQ(JournalOf({"OnEnable"}), (Lines{"C.OnEnable", "E.OnEnable"}));
}

TEST_F(LifecycleTest, AComponentAddedDuringAFrameStartsInTheNext) {
  Object* a = world.CreateObject("A");
  auto* pa = a->AddComponent<Probe>();
  Object* b = world.CreateObject("B");
  // Until armed is set A adds nothing, so the first frame can use up A's own Start.
  bool armed = false;
  pa->react = [&](Probe&, std::string_view hook) {
    // The check for an existing probe keeps later Updates from adding another one.
    if (hook == "Update" && armed && !b->GetComponent<Probe>()) b->AddComponent<Probe>();
  };
  world.Step(0.01f);
  armed = true;
  Journal().clear();
  world.Step(0.01f);
  // FixedUpdate is left out because frames of 0.01 s reach a physics step only every second time,
  // which has nothing to do with this test.
  const std::initializer_list<std::string_view> notFixed = {"Awake", "OnEnable", "Start", "Update",
                                                            "LateUpdate"};
  // B's Awake and OnEnable run inside A's Update, at the moment of adding. B gets no LateUpdate in
  // this frame although that stage is still to come.
  EXPECT_EQ(JournalOf(notFixed), (Lines{"A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));
  Journal().clear();
  world.Step(0.01f);
  EXPECT_EQ(JournalOf(notFixed),
            (Lines{"B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, StartWaitsUntilEnabledAndRunsOnce) {
  Object* o = world.CreateObject("A");
  auto* p = o->AddComponent<Probe>();
  // Disabled before any frame has run: OnEnable and OnDisable have been called, but Start is still
  // owed.
  p->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(Journal(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable"}));
  Journal().clear();

  p->SetEnabled(true);
  world.Step(0.01f);
  EXPECT_EQ(JournalOf({"OnEnable", "Start"}), (Lines{"A.OnEnable", "A.Start"}));
  // The component goes off and on twice, once by its own flag and once through its object. Neither
  // may bring a second Start.
  p->SetEnabled(false);
  p->SetEnabled(true);
  o->SetActive(false);
  o->SetActive(true);
  Frames(2);
  EXPECT_EQ(JournalOf({"Start"}), (Lines{"A.Start"}));
  // One frame after the first re-enable and two after the toggles make 3; the two frames spent
  // disabled add none.
  EXPECT_EQ(p->updates, 3);
}

TEST_F(LifecycleTest, StartCanEnableOthersThatStartInTheSamePass) {
  Object* a = world.CreateObject("A");
  Object* b = world.CreateObject("B");
  auto* pa = a->AddComponent<Probe>();
  auto* pb = b->AddComponent<Probe>();
  pb->SetEnabled(false);
  // B is still disabled when the frame begins. Enabled from A's Start, it gets its own Start
  // before any Update runs and is updated in the same frame.
  pa->react = [&](Probe&, std::string_view hook) {
    if (hook == "Start") pb->SetEnabled(true);
  };
  Journal().clear();
  world.Step(0.01f);
  EXPECT_EQ(JournalOf({"Start", "Update"}), (Lines{"A.Start", "B.Start", "A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, EnableAndDisableRunOncePerRealChange) {
  Object* parent = world.CreateObject("P");
  Object* child = world.CreateObject("C", parent);
  auto* pp = parent->AddComponent<Probe>();
  auto* pc = child->AddComponent<Probe>();
  Journal().clear();

  parent->SetActive(false);
  // The repeated call changes nothing, so it must add no lines.
  parent->SetActive(false);
  EXPECT_EQ(Journal(), (Lines{"P.OnDisable", "C.OnDisable"}));  // parent first, then children
  Journal().clear();

  pc->SetEnabled(false);  // inactive already: nothing to call
  child->SetActive(false);
  // The child's own flag is off, so activating the parent reaches only the parent's component.
  parent->SetActive(true);
  EXPECT_EQ(Journal(), (Lines{"P.OnEnable"}));
  Journal().clear();

  child->SetActive(true);  // its component is still disabled
  EXPECT_TRUE(Journal().empty());
  pc->SetEnabled(true);
  pc->SetEnabled(true);
  EXPECT_EQ(Journal(), (Lines{"C.OnEnable"}));
  Journal().clear();

  pp->SetEnabled(false);  // a disabled parent component keeps the child running
  EXPECT_EQ(Journal(), (Lines{"P.OnDisable"}));
  EXPECT_TRUE(pc->IsActiveAndEnabled());
}

// Random activation changes on a small tree: after each, a component is live exactly when it is
// enabled on an object active in the hierarchy, and its enables and disables alternate.
TEST_F(LifecycleTest, EnableDisableStayBalancedUnderRandomChanges) {
  std::vector<Object*> objects;
  objects.push_back(world.CreateObject("O0"));
  for (int i = 1; i < 7; ++i)
    objects.push_back(world.CreateObject("O" + std::to_string(i), objects[(i - 1) / 2]));
  std::vector<Probe*> probes;
  std::map<std::string, int> balance;
  for (Object* o : objects) {
    for (int k = 0; k < 2; ++k) {
      auto* p = o->AddComponent<Probe>();
      p->label = o->Name() + "#" + std::to_string(k);
      probes.push_back(p);
      balance[p->label] = 1;  // enabled when added
    }
  }
  Journal().clear();
  // The fixed seed repeats the same sequence in each run, so a reported step number can be reached
  // again.
  engine::Random rng(7);
  for (int step = 0; step < 400; ++step) {
    const int what = rng.Range(0, 3);
    // The upper bound of Range is exclusive: 7 covers the seven objects, and 14 below covers their
    // two probes each.
    Object* o = objects[static_cast<size_t>(rng.Range(0, 7))];
    if (what == 0) {
      o->SetActive(rng.Range(0, 2) == 1);
    } else if (what == 1) {
      probes[static_cast<size_t>(rng.Range(0, 14))]->SetEnabled(rng.Range(0, 2) == 1);
    } else if (o != objects[0]) {
      // Re-parent under an object that is not one of its descendants.
      Object* to = objects[static_cast<size_t>(rng.Range(0, 7))];
      // Moving an object under itself or one of its descendants would close a loop, so such draws
      // are skipped. The second argument of SetParent varies as well, since it must not affect
      // activation.
      if (to != o && !to->IsChildOf(*o)) o->SetParent(to, rng.Range(0, 2) == 1);
    }
    for (const std::string& line : Journal()) {
      // Labels such as "O3#1" contain no dot, so everything before the first dot is the label.
      const std::string who = line.substr(0, line.find('.'));
      if (line.ends_with(".OnEnable")) {
        // The balance moves only between 0 and 1: two enables in a row would make it 2, and two
        // disables would make it -1.
        ASSERT_EQ(++balance[who], 1) << "step " << step;
      } else if (line.ends_with(".OnDisable")) {
        ASSERT_EQ(--balance[who], 0) << "step " << step;
      }
    }
    Journal().clear();
    for (Probe* p : probes) {
      // The component's own flag and its object's place in the hierarchy both count; either one
      // alone is not enough.
      const bool shouldLive = p->Enabled() && p->GetObject().ActiveInHierarchy();
      ASSERT_EQ(p->IsActiveAndEnabled(), shouldLive) << p->label << " at step " << step;
      ASSERT_EQ(balance[p->label], shouldLive ? 1 : 0) << p->label << " at step " << step;
    }
  }
}

TEST_F(LifecycleTest, DestroyingAParentRemovesItsChildrenAtTheEndOfTheFrame) {
  Object* parent = world.CreateObject("P");
  Object* child = world.CreateObject("C", parent);
  parent->AddComponent<Probe>();
  child->AddComponent<Probe>();
  Object* survivor = world.CreateObject("S");
  auto* ps = survivor->AddComponent<Probe>();
  engine::Ref<Object> doomed = parent;
  ps->react = [&](Probe&, std::string_view hook) {
    // The parent is destroyed from another object's Update, in the middle of the frame.
    if (hook == "Update") world.Destroy(doomed.Get());
  };
  Journal().clear();
  world.Step(0.01f);
  // The whole subtree is disabled before the first OnDestroy, and parents come before children in
  // both rounds.
  EXPECT_EQ(JournalOf({"OnDisable", "OnDestroy"}),
            (Lines{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
  EXPECT_EQ(world.Scenes().ActiveScene()->Roots().size(), 1u);
  EXPECT_EQ(world.Scenes().ActiveScene()->Roots()[0].get(), survivor);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  Object* o = world.CreateObject("A");
  auto* doomed = o->AddComponent<Probe>();
  doomed->label = "doomed";
  auto* kept = o->AddComponent<Probe>();
  kept->label = "kept";
  world.Destroy(doomed);
  world.Destroy(doomed);  // twice is once
  world.Step(0.01f);
  EXPECT_EQ(JournalOf({"OnDisable", "OnDestroy"}), (Lines{"doomed.OnDisable", "doomed.OnDestroy"}));
  ASSERT_EQ(o->Components().size(), 1u);
  // The destroyed probe was added first. GetComponent now gives the second one, so the removed
  // entry no longer hides it.
  EXPECT_EQ(o->GetComponent<Probe>(), kept);
  EXPECT_FALSE(o->IsDestroyed());
}

TEST_F(LifecycleTest, AnObjectNeverActiveGetsNoDestroyCall) {
  Object* o = world.CreateObject("A");
  // The order matters: a probe added while the object was active would have run Awake at once.
  o->SetActive(false);
  o->AddComponent<Probe>();
  world.Destroy(o);
  world.Step(0.01f);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(LifecycleTest, DestroyCallsMayDestroyMoreInTheSameFrame) {
  Object* a = world.CreateObject("A");
  Object* b = world.CreateObject("B");
  auto* pa = a->AddComponent<Probe>();
  b->AddComponent<Probe>();
  pa->react = [&](Probe&, std::string_view hook) {
    // B is destroyed while A is already being removed at the end of the frame, yet it goes in the
    // same Step and does not wait for another one.
    if (hook == "OnDestroy") world.Destroy(b);
  };
  world.Destroy(a);
  world.Step(0.01f);
  EXPECT_EQ(JournalOf({"OnDestroy"}), (Lines{"A.OnDestroy", "B.OnDestroy"}));
  EXPECT_TRUE(world.Scenes().ActiveScene()->Roots().empty());
}

// Three objects cover the cases: one live, one inactive, and one active with a disabled component.
// No frame is stepped, so the notices are sent from within SetPaused and Quit.
TEST_F(LifecycleTest, PauseResumeAndQuitReachOnlyLiveComponents) {
  Object* on = world.CreateObject("On");
  on->AddComponent<Probe>();
  Object* off = world.CreateObject("Off");
  off->AddComponent<Probe>();
  off->SetActive(false);
  Object* disabled = world.CreateObject("Disabled");
  disabled->AddComponent<Probe>()->SetEnabled(false);
  Journal().clear();

  world.SetPaused(true);
  EXPECT_TRUE(world.IsPaused());
  world.SetPaused(false);
  world.Quit();
  world.Quit();  // sent once
  EXPECT_TRUE(world.QuitRequested());
  EXPECT_EQ(Journal(), (Lines{"On.Pause", "On.Resume", "On.Quit"}));
}

TEST_F(LifecycleTest, EndingTheWorldDisablesAndDestroysEverything) {
  {
    engine::World w;
    Object* o = w.CreateObject("A");
    o->AddComponent<Probe>();
    w.CreateObject("B", o)->AddComponent<Probe>();
    w.Step(0.01f);
    // No Step follows, so ending the world has to deal with the waiting removal as well as with
    // everything still alive.
    w.Destroy(o);  // pending when the world ends
    // Cleared just before the scope closes, so only calls made by the world's destructor remain.
    // The journal outlives the world and can be read afterwards.
    Journal().clear();
  }
  // Each callback comes once, although the objects were both marked for removal and part of the
  // ending world.
  EXPECT_EQ(JournalOf({"OnDisable", "OnDestroy"}),
            (Lines{"A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
}

}  // namespace
}  // namespace enginetest

// Worlds ended in any order leave the newest live one current, never one that has gone.
TEST(WorldCurrentTest, WorldsEndedOutOfOrderLeaveNoDanglingCurrentWorld) {
  auto a = std::make_unique<engine::World>();
  auto b = std::make_unique<engine::World>();
  EXPECT_EQ(engine::World::Current(), b.get());
  // The older world ends first; b was current and stays so.
  a.reset();
  EXPECT_EQ(engine::World::Current(), b.get());
  auto c = std::make_unique<engine::World>();
  EXPECT_EQ(engine::World::Current(), c.get());
  c.reset();
  // With c gone, the current world falls back to b, the newest one still alive.
  EXPECT_EQ(engine::World::Current(), b.get());
  b.reset();
  EXPECT_EQ(engine::World::Current(), nullptr);
}
