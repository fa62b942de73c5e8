// The animator: event timing, transitions, triggers, faults reported, tweened parameters, tracks
// that move parts of the object, and a controller read from the data files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/AssetDatabase.h"
#include "engine/DataError.h"
#include "engine/Log.h"
#include "engine/Project.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"

namespace {

using engine::AnimationEvent;
using engine::AnimationProperty;
using engine::AnimationTrack;
using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::AnimatorState;
using engine::AnimatorTransition;

// Records the calls animation events make, with the game time they came at.
struct Call {
  std::string what;
  double time;
};

// Stands in for a game component that animation events call. The registry binds its operations to
// text names, so an event finds them as "Probe.Note"; each call is stored in arrival order with
// the world's time, and the tests then compare that list.
class Probe : public engine::Component {
 public:
  void Note(std::string what) { calls.push_back({std::move(what), GetWorld().GetTime().time}); }
  // The number becomes part of the text, and std::to_string prints six decimals: 2 is recorded as
  // "amount 2.000000".
  void Amount(float v) {
    calls.push_back({"amount " + std::to_string(v), GetWorld().GetTime().time});
  }
  void Hit() { calls.push_back({"hit", GetWorld().GetTime().time}); }
  std::vector<Call> calls;
};

// Frames of 1/8 s: every time below is exact in binary, so "passes its time" is unambiguous.
constexpr float kDt = 0.125f;

// Gives each test a world with the engine, animation and probe types registered, plus builders for
// controllers, events and transitions. A test fills a controller in, spawns a machine that follows
// it, then steps the world by hand, so time moves only through Frames or world.Step.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    engine::RegisterEngineTypes(world.Registry());
    engine::RegisterAnimationTypes(world.Registry());
    world.Registry()
        .Component<Probe>("Probe")
        .Operation("Note", &Probe::Note)
        .Operation("Amount", &Probe::Amount)
        .Operation("Hit", &Probe::Hit);
  }

  // The tests fill the returned controller in before Spawn hands it to an animator; where one is
  // changed while in use, they call Build() afterwards so that the animator sees the change.
  AnimatorController& NewController() { return world.Assets().Add<AnimatorController>("Ctl"); }

  // An object with a probe and an animator playing `c`.
  Animator& Spawn(AnimatorController& c) {
    // Each call makes a further machine and points `probe` at the newest one, so a test that
    // spawns twice reads the calls of the last.
    engine::Object* o = world.CreateObject("Machine");
    probe = o->AddComponent<Probe>();
    Animator* a = o->AddComponent<Animator>();
    a->SetController(&c);
    return *a;
  }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }

  // Makes an event that calls Probe.Note with `what` at `time` seconds of the state, so the
  // recorded text tells which event fired.
  static AnimationEvent Note(float time, const std::string& what) {
    AnimationEvent e;
    e.time = time;
    e.call = "Probe.Note";
    e.arg.kind = engine::CallArg::Kind::String;
    e.arg.s = what;
    return e;
  }

  // Makes a transition with a single condition and no exit time set, so it opens as soon as that
  // condition holds. An empty `from` stands for any state. The threshold matters to the comparing
  // modes; If tests a bool or a trigger and leaves it at 0.
  static AnimatorTransition When(std::string from, std::string to, std::string parameter,
                                 AnimatorConditionMode mode, float threshold = 0.f) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back({std::move(parameter), mode, threshold});
    return t;
  }

  engine::World world;
  Probe* probe = nullptr;
};

// One run of a single state: how it is set up, how many frames it plays, and the exact list of
// calls expected, so a call too many fails as well as one missing.
struct EventCase {
  const char* name;
  float length;
  bool loop;
  float speed;  // the animator's
  bool enabled;
  std::vector<float> eventTimes;  // event i notes "i"
  int frames;
  float frameSeconds;
  std::vector<std::pair<std::string, double>> expected;  // which event, at what game time
};

TEST_F(AnimatorTest, EventsFireWhenTheStatePassesTheirTimes) {
  // An event fires in the frame whose advance reaches its time, and is recorded at the game time
  // of that frame. In the first case event 1 lies at time 0 and comes with the first frame, at
  // 0.125, ahead of event 0 at 0.5. At speed 2, one second of frames covers two seconds of the
  // state, so the event at 0.5 is passed at game times 0.25 and 0.75. The single frame of 3.25 s
  // passes 0.5, 1.5 and 2.5, and its three calls share one game time.
  const std::vector<EventCase> cases = {
      {"once, in time order, including time 0 and the end",
       1.f,
       false,
       1.f,
       true,
       {0.5f, 0.f, 1.f},
       12,
       kDt,
       {{"1", 0.125}, {"0", 0.5}, {"2", 1.0}}},
      {"a loop fires each event once per cycle",
       1.f,
       true,
       1.f,
       true,
       {0.25f, 0.75f},
       17,
       kDt,
       {{"0", 0.25}, {"1", 0.75}, {"0", 1.25}, {"1", 1.75}}},
      {"speed 2 plays the state twice as fast",
       1.f,
       true,
       2.f,
       true,
       {0.5f},
       8,
       kDt,
       {{"0", 0.25}, {"0", 0.75}}},
      {"one long frame over three cycles fires three times",
       1.f,
       true,
       1.f,
       true,
       {0.5f},
       1,
       3.25f,
       {{"0", 3.25}, {"0", 3.25}, {"0", 3.25}}},
      {"a disabled animator fires nothing", 1.f, true, 1.f, false, {0.f, 0.5f}, 16, kDt, {}},
      {"a state of length 0 fires nothing", 0.f, true, 1.f, true, {0.f}, 8, kDt, {}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World fresh;  // each case on its own clock
    engine::RegisterEngineTypes(fresh.Registry());
    // A fresh world has a registry of its own, so the fixture's registration of the probe does not
    // reach it.
    fresh.Registry().Component<Probe>("Probe").Operation("Note", &Probe::Note);
    auto& ctl = fresh.Assets().Add<AnimatorController>("Ctl");
    AnimatorState st;
    st.name = "Work";
    st.length = c.length;
    st.loop = c.loop;
    for (size_t i = 0; i < c.eventTimes.size(); ++i)
      st.events.push_back(Note(c.eventTimes[i], std::to_string(i)));
    ctl.states.push_back(st);
    engine::Object* o = fresh.CreateObject("Machine");
    Probe* p = o->AddComponent<Probe>();
    Animator* a = o->AddComponent<Animator>();
    a->SetController(&ctl);
    // Speed and the enabled flag are set before the first step, so they hold for the whole run.
    a->speed = c.speed;
    a->SetEnabled(c.enabled);
    for (int i = 0; i < c.frames; ++i) fresh.Step(c.frameSeconds);
    // An assertion that ends the test, since the loop below indexes both lists with one counter.
    ASSERT_EQ(p->calls.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(p->calls[i].what, c.expected[i].first) << "call " << i;
      // Exact comparison works because 1/8 s steps, and the long frame of 3.25 s, add up without
      // rounding.
      EXPECT_DOUBLE_EQ(p->calls[i].time, c.expected[i].second) << "call " << i;
    }
  }
}

TEST_F(AnimatorTest, FloatThresholdSwitchesStatesBothWays) {
  AnimatorController& c = NewController();
  c.parameters.push_back({"WalkSpeed", AnimatorParameterType::Float});
  c.states.push_back({"Idle", 1.f, true, 1.f, {}});
  c.states.push_back({"Walk", 1.f, true, 1.f, {Note(0.f, "step")}});
  // Both comparisons are strict and share one threshold, so at exactly 0.1 neither opens and the
  // current state stays.
  c.transitions.push_back(When("Idle", "Walk", "WalkSpeed", AnimatorConditionMode::Greater, 0.1f));
  c.transitions.push_back(When("Walk", "Idle", "WalkSpeed", AnimatorConditionMode::Less, 0.1f));
  Animator& a = Spawn(c);

  a.SetFloat("WalkSpeed", 0.1f);  // not above the threshold
  Frames(3);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  a.SetFloat("WalkSpeed", 0.6f);
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Walk");
  // The frame that takes a transition enters the new state at time 0 without advancing it; the
  // next frame brings it to 0.125 and fires the "step" event at 0.
  EXPECT_FLOAT_EQ(a.StateTime(), 0.f);
  EXPECT_TRUE(probe->calls.empty()) << "the new state's time 0 comes with its first advance";
  Frames(1);
  ASSERT_EQ(probe->calls.size(), 1u);
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.125f);
  a.SetFloat("WalkSpeed", 0.f);
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  AnimatorController& c = NewController();
  // The parameter, the state and the transition's target all use the name "Die"; states and
  // parameters are looked up separately, so they do not clash.
  c.parameters.push_back({"Die", AnimatorParameterType::Trigger});
  c.states.push_back({"Idle", 1.f, true, 1.f, {}});
  c.states.push_back({"Die", 0.5f, false, 1.f, {Note(0.f, "fall")}});
  c.transitions.push_back(When("Idle", "Die", "Die", AnimatorConditionMode::If));
  AnimatorTransition back;
  back.from = "Die";
  back.to = "Idle";
  // This transition has no condition and waits for the exit time alone. That time is a fraction of
  // the state's length: 1 means the end of Die, which is 0.5 s.
  back.hasExitTime = true;
  back.exitTime = 1.f;
  c.transitions.push_back(back);
  Animator& a = Spawn(c);
  Frames(1);

  a.SetTrigger("Die");
  EXPECT_TRUE(a.GetBool("Die"));
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Die");
  // Taking the transition clears the trigger. Were it left set, Idle would lead straight back to
  // Die after the return.
  EXPECT_FALSE(a.GetBool("Die"));
  // Four frames of 0.125 s bring Die to 0.5 s, and the exit is taken in the same frame that
  // reaches it, so transitions are tested after the state has advanced.
  Frames(4);  // 0.5 s in Die: its exit time leads back
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  Frames(8);
  EXPECT_EQ(a.CurrentStateName(), "Idle") << "the spent trigger does not fire again";
  // "fall" fires at time 0 of Die, so one call means that Die was entered and played once.
  EXPECT_EQ(probe->calls.size(), 1u);

  // A trigger that is reset before any transition sees it is lost.
  a.SetTrigger("Die");
  a.ResetTrigger("Die");
  Frames(2);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateButDoesNotRestartItsTarget) {
  AnimatorController& c = NewController();
  c.parameters.push_back({"Stop", AnimatorParameterType::Bool});
  c.parameters.push_back({"Stage", AnimatorParameterType::Int});
  c.states.push_back({"A", 1.f, true, 1.f, {}});
  c.states.push_back({"B", 1.f, true, 1.f, {}});
  c.states.push_back({"Stopped", 1.f, true, 1.f, {}});
  c.transitions.push_back(When("A", "B", "Stage", AnimatorConditionMode::Equals, 2.f));
  // The empty source makes this a transition from any state, which would include "Stopped" itself
  // while Stop stays true.
  c.transitions.push_back(When("", "Stopped", "Stop", AnimatorConditionMode::If));

  for (const bool fromB : {false, true}) {
    SCOPED_TRACE(fromB ? "from B" : "from A");
    // The machine of the first pass stays in the world with its Stop still true. Parameter values
    // belong to each animator, so the second one starts in A, sharing just the controller.
    Animator& a = Spawn(c);
    Frames(1);
    if (fromB) {
      a.SetInteger("Stage", 2);
      Frames(1);
      ASSERT_EQ(a.CurrentStateName(), "B");
    }
    a.SetBool("Stop", true);
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), "Stopped");
    Frames(3);
    // Were the target entered again in each frame, its time would stay at 0 instead of reaching
    // 0.375.
    EXPECT_FLOAT_EQ(a.StateTime(), 3 * kDt) << "the condition still holds, yet it plays on";
  }
}

TEST_F(AnimatorTest, FaultsAreReportedOnceAndTheRestWorks) {
  AnimatorController& c = NewController();
  c.parameters.push_back({"Speed", AnimatorParameterType::Float});
  // Three faults go into one controller: an operation the probe does not have, an argument for an
  // operation that takes none, and a transition to a state that does not exist. The good event
  // shares their time, 0.5, and comes last in the list, so it shows that a faulty event does not
  // stop those after it.
  AnimationEvent missing;
  missing.time = 0.5f;
  missing.call = "Probe.Nope";
  AnimationEvent wrongArg;
  wrongArg.time = 0.5f;
  wrongArg.call = "Probe.Hit";
  wrongArg.arg.kind = engine::CallArg::Kind::Int;
  c.states.push_back({"Work", 1.f, true, 1.f, {missing, wrongArg, Note(0.5f, "ok")}});
  c.transitions.push_back(When("Work", "Nowhere", "Speed", AnimatorConditionMode::Greater));

  // Capturing starts before Spawn, so faults logged while the animator takes up the controller are
  // counted as well as those logged during play.
  engine::LogCapture log;
  Animator& a = Spawn(c);
  // 24 frames are 3 s, so each faulty event comes due three times while its message may appear
  // once.
  Frames(24);  // three loops
  EXPECT_EQ(log.Count("no state named \"Nowhere\""), 1u);
  EXPECT_EQ(log.Count("state \"Work\", event 0 \"Probe.Nope\""), 1u);
  EXPECT_TRUE(log.Contains("Probe has no operation \"Nope\"", engine::LogLevel::Error));
  EXPECT_EQ(log.Count("state \"Work\", event 1 \"Probe.Hit\""), 1u);
  EXPECT_TRUE(log.Contains("Hit takes no argument", engine::LogLevel::Error));
  // Three calls in total also show that Hit was not called with its argument dropped.
  EXPECT_EQ(probe->calls.size(), 3u) << "the good event still fires once per loop";

  // An unknown parameter name is reported on the first use and stays silent on the second.
  a.SetFloat("Sped", 1.f);
  a.SetFloat("Sped", 2.f);
  a.SetBool("Speed", true);
  EXPECT_EQ(log.Count("has no parameter \"Sped\""), 1u);
  EXPECT_TRUE(log.Contains("\"Speed\" is a Float, not a Bool", engine::LogLevel::Warning));
  // Setting the Float through SetBool is refused, so it keeps its default of 0 rather than turning
  // into 1.
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.f);
}

TEST_F(AnimatorTest, TweenedFloatDrivesTransitions) {
  AnimatorController& c = NewController();
  c.parameters.push_back({"WalkSpeed", AnimatorParameterType::Float, 0.f});
  c.states.push_back({"Idle", 1.f, true, 1.f, {}});
  c.states.push_back({"Walk", 1.f, true, 1.f, {}});
  // The threshold lies just under the tween's target, so the transition stays shut until the tween
  // is all but done.
  c.transitions.push_back(When("Idle", "Walk", "WalkSpeed", AnimatorConditionMode::Greater, 0.99f));
  Animator& a = Spawn(c);
  Frames(1);
  // Half a second is four frames. After two of them the value is checked only to lie between the
  // ends, which holds for any easing that rises steadily; the four frames that follow pass the end
  // and leave time for the transition.
  const engine::Tween t = a.TweenFloat("WalkSpeed", 1.f, 0.5f);
  EXPECT_TRUE(t.IsActive());
  Frames(2);
  EXPECT_GT(a.GetFloat("WalkSpeed"), 0.f);
  EXPECT_LT(a.GetFloat("WalkSpeed"), 1.f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  Frames(4);
  EXPECT_FLOAT_EQ(a.GetFloat("WalkSpeed"), 1.f);
  EXPECT_EQ(a.CurrentStateName(), "Walk");
  // Tweening an unknown parameter still returns a tween, but one that is not active, so the caller
  // can ask it without a special case.
  EXPECT_FALSE(a.TweenFloat("Nope", 1.f, 1.f).IsActive());
}

// An animator rests in Idle for a few frames, its transitions all shut; then one change opens
// one of them, and the transition is taken on the next frame, whatever made the change.
struct OpeningCase {
  const char* name;
  // Gets the animator, the controller and the world, because a case may set a value, rebuild the
  // controller or step frames of its own.
  std::function<void(Animator&, AnimatorController&, engine::World&)> change;
  const char* expected;  // the state a frame after the change
};

TEST_F(AnimatorTest, AnyChangeATransitionTestsOpensItOnTheNextFrame) {
  using M = AnimatorConditionMode;
  const OpeningCase cases[] = {
      {"nothing", [](Animator&, AnimatorController&, engine::World&) {}, "Idle"},
      {"a float", [](Animator& a, AnimatorController&, engine::World&) { a.SetFloat("Speed", 2); },
       "Walk"},
      {"an integer",
       [](Animator& a, AnimatorController&, engine::World&) { a.SetInteger("Stage", 3); }, "Work"},
      {"a bool", [](Animator& a, AnimatorController&, engine::World&) { a.SetBool("Sit", true); },
       "Sit"},
      {"a trigger", [](Animator& a, AnimatorController&, engine::World&) { a.SetTrigger("Wave"); },
       "Wave"},
      {"a float tween",
       [](Animator& a, AnimatorController&, engine::World&) { a.TweenFloat("Speed", 2, 0.f); },
       "Walk"},
      {"a value set while disabled",
       [](Animator& a, AnimatorController&, engine::World& w) {
         // The frame stepped while disabled must not use the change up: the bool set in that time
         // has to count once the animator is enabled again.
         a.SetEnabled(false);
         a.SetBool("Sit", true);
         w.Step(kDt);
         a.SetEnabled(true);
       },
       "Sit"},
      {"a state played", [](Animator& a, AnimatorController&, engine::World&) { a.Play("Work"); },
       "Walk"},  // Work leads to Walk at once
      {"the controller rebuilt with a lower threshold",
       [](Animator&, AnimatorController& c, engine::World&) {
         // Speed rests at its default of 0, which is above -1, so the transition opens without any
         // parameter being touched; only the rebuild tells the animator to test again.
         c.transitions[0].conditions[0].threshold = -1.f;
         c.Build();
       },
       "Walk"},
      {"a float set and set back",
       [](Animator& a, AnimatorController&, engine::World&) {
         // What counts is the value at the next frame, not that a change was made: 0 is not above
         // 1, so Idle stays.
         a.SetFloat("Speed", 2);
         a.SetFloat("Speed", 0);
       },
       "Idle"},
  };
  for (const OpeningCase& oc : cases) {
    SCOPED_TRACE(oc.name);
    AnimatorController& c = NewController();
    c.parameters = {{"Speed", AnimatorParameterType::Float},
                    {"Stage", AnimatorParameterType::Int},
                    {"Sit", AnimatorParameterType::Bool},
                    {"Wave", AnimatorParameterType::Trigger}};
    for (const char* name : {"Idle", "Walk", "Work", "Sit", "Wave"})
      c.states.push_back({name, 1.f, true, 1.f, {}});
    // With the defaults of 0 and false, each transition out of Idle is shut, while Work to Walk is
    // open because Stage 0 is below 3. Playing Work therefore ends in Walk, but setting Stage to 3
    // reaches Work and stays there, since 3 is not below 3.
    c.transitions = {When("Idle", "Walk", "Speed", M::Greater, 1.f),
                     When("Idle", "Work", "Stage", M::Equals, 3.f),
                     When("Idle", "Sit", "Sit", M::If), When("", "Wave", "Wave", M::If),
                     When("Work", "Walk", "Stage", M::Less, 3.f)};
    Animator& a = Spawn(c);
    // Resting for some frames with nothing changing comes first, so the change has to wake an
    // animator that had nothing left to test.
    Frames(3);
    ASSERT_EQ(a.CurrentStateName(), "Idle");
    oc.change(a, c, world);
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), oc.expected);
    world.Destroy(&a.GetObject());
    world.Step(kDt);
  }
}

// Parameters are found by name in the build of the controller the animator follows now, the
// first of two with one name, however often and in whatever order they were found before.
TEST_F(AnimatorTest, ParametersAreFoundInTheControllerFollowedNow) {
  using M = AnimatorConditionMode;
  // "Speed" is the second parameter here, and in the other controller both the first and the
  // second. A place remembered from this one would still hit a parameter of the right name there,
  // but the wrong one, and only the transition would show it.
  AnimatorController& first = NewController();
  first.parameters = {{"Other", AnimatorParameterType::Float},
                      {"Speed", AnimatorParameterType::Float}};
  first.states = {{"Idle", 1.f, true, 1.f, {}}, {"Walk", 1.f, true, 1.f, {}}};
  first.transitions = {When("Idle", "Walk", "Speed", M::Greater, 1.f)};
  AnimatorController& second = world.Assets().Add<AnimatorController>("Second");
  second.parameters = {{"Speed", AnimatorParameterType::Float},
                       {"Speed", AnimatorParameterType::Float}};
  second.states = first.states;
  second.transitions = first.transitions;
  engine::LogCapture log;  // the second's duplicate name
  Animator& a = Spawn(first);
  // The names alternate, so a lookup that starts from the last place found must still move on to
  // the right parameter.
  a.SetFloat("Speed", 0.5f);
  a.SetFloat("Other", 0.25f);
  a.SetFloat("Speed", 0.75f);
  Frames(1);
  EXPECT_FLOAT_EQ(a.GetFloat("Other"), 0.25f);
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.75f);  // found last, as the second parameter

  a.SetController(&second);  // "Speed" is its first parameter, and its second
  a.SetFloat("Speed", 2.f);
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Walk") << "the transition tests the first \"Speed\"";
  EXPECT_FALSE(a.HasParameter("Other"));

  // The first controller rebuilt with its parameters the other way round.
  a.SetController(&first);
  // Finds "Speed" at its old, second place just before the swap, so the rebuild has to put that
  // result out of use.
  a.SetFloat("Speed", 0.5f);
  std::swap(first.parameters[0], first.parameters[1]);
  first.Build();
  a.SetFloat("Speed", 3.f);
  a.SetFloat("Other", 0.125f);
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Walk");
  // Two different values are checked, since a stale place would write one parameter's value into
  // the other.
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 3.f);
  EXPECT_FLOAT_EQ(a.GetFloat("Other"), 0.125f);
}

// A controller and an animated object as the data files give them.
TEST(AnimatorDataTest, ControllerFromDataCallsWithItsArgument) {
  // The process id in the folder name keeps test programs running at the same time out of each
  // other's files.
  const auto dir =
      std::filesystem::temp_directory_path() / ("cs-anim-data-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "data");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before LoadFolder reads it.
  std::ofstream(dir / "data" / "anims.json") << R"({"assets": [{
    "type": "AnimatorController", "name": "MachineAnim",
    "parameters": [{"name": "canProduce", "type": "Bool"}],
    "states": [
      {"name": "Off", "length": 1},
      {"name": "Produce", "length": 0.5, "loop": true,
       "events": [{"time": 0.25, "call": "Probe.Amount", "arg": 2}]}],
    "defaultState": "Off",
    "transitions": [
      {"from": "Off", "to": "Produce", "conditions": [{"parameter": "canProduce", "mode": "If"}]},
      {"from": "Produce", "to": "Off", "hasExitTime": true, "exitTime": 0.75,
       "conditions": [{"parameter": "canProduce", "mode": "IfNot"}]}]}]})";

  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  engine::RegisterAnimationTypes(world.Registry());
  world.Registry().Component<Probe>("Probe").Operation("Amount", &Probe::Amount);
  world.Assets().LoadFolder(dir, world);
  // The folder can go at once, as everything the test needs from it has been loaded into the
  // world.
  std::filesystem::remove_all(dir);
  // The template names its controller by text, so it is instantiated after the load that brings
  // "MachineAnim" in.
  const auto& t = world.Assets().AddTemplate(
      "Machine", engine::Json::parse(R"({"name": "Machine", "components": [
        {"type": "Probe"}, {"type": "Animator", "controller": "MachineAnim"}]})"));
  engine::Object* o = world.Instantiate(engine::TemplateRef(&t));
  auto* a = o->GetComponent<Animator>();
  auto* p = o->GetComponent<Probe>();
  ASSERT_NE(a, nullptr);

  EXPECT_EQ(a->CurrentStateName(), "Off");
  a->SetBool("canProduce", true);
  // The cycle lasts 0.5 s with the event at 0.25, so the eight frames after the switch pass it at
  // 0.25 s and 0.75 s of the state.
  for (int i = 0; i < 9; ++i) world.Step(kDt);  // 1 frame to switch, then 1 s = two cycles
  ASSERT_EQ(p->calls.size(), 2u);
  EXPECT_EQ(p->calls[0].what, "amount 2.000000");
  // The state stands at the start of a cycle here. Leaving needs both the false bool and the exit
  // time, 0.75 of 0.5 s, which is 0.375 s or three frames. The two cycles already played do not
  // count towards it, so two frames still show Produce and the third shows Off.
  a->SetBool("canProduce", false);
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_EQ(a->CurrentStateName(), "Produce") << "waits for 3/4 of the cycle";
  world.Step(kDt);
  EXPECT_EQ(a->CurrentStateName(), "Off");
}

// ---- tracks ----

AnimationTrack MakeTrack(std::string path, AnimationProperty property,
                         std::vector<engine::AnimationKey> keys) {
  return AnimationTrack{std::move(path), property, std::move(keys)};
}

// One sample: play `state`, step `frames`, then compare the part found at `path`, which is
// relative to the animator's object with a slash between levels.
struct TrackCase {
  const char* state;
  int frames;  // of kDt after the state is entered
  const char* path;
  engine::Vec3 position;  // expected local position; for rotations the Euler degrees
  bool rotation;
};

// "Slide" holds before its first key and after its last, and past its length; "Cycle" wraps;
// "Turn" slerps, the short way round when the keys are more than half a turn apart.
TEST_F(AnimatorTest, TracksSampleTheStateTime) {
  using engine::Vec3;
  AnimatorController& c = NewController();
  // The keys cover 0.5 s to 1.5 s of a 2 s state, which leaves room to sample before the first,
  // between them and after the last.
  AnimatorState slide{"Slide", 2.f, false, 1.f, {}, {}};
  slide.tracks.push_back(MakeTrack("Arm", AnimationProperty::LocalPosition,
                                   {{0.5f, Vec3(2, 0, 0)}, {1.5f, Vec3(10, 0, 0)}}));
  AnimatorState cycle{"Cycle", 1.f, true, 1.f, {}, {}};
  cycle.tracks.push_back(MakeTrack("Arm", AnimationProperty::LocalPosition,
                                   {{0.f, Vec3(0, 0, 0)}, {1.f, Vec3(8, 0, -8)}}));
  AnimatorState turn{"Turn", 1.f, false, 1.f, {}, {}};
  turn.tracks.push_back(MakeTrack("Arm", AnimationProperty::LocalRotation,
                                  {{0.f, Vec3(0, 0, 0)}, {1.f, Vec3(0, 90, 0)}}));
  // From 0 to 270 degrees the short way is a turn of -90, so halfway the hand stands at -45 and
  // not at 135.
  turn.tracks.push_back(MakeTrack("Arm/Hand", AnimationProperty::LocalRotation,
                                  {{0.f, Vec3(0, 0, 0)}, {1.f, Vec3(0, 270, 0)}}));
  // The list takes copies of the states, so their tracks have to be in place by now.
  c.states = {slide, cycle, turn};
  Animator& a = Spawn(c);
  engine::Object* arm = world.CreateObject("Arm");
  arm->SetParent(&a.GetObject(), false);
  world.CreateObject("Hand")->SetParent(arm, false);

  const TrackCase cases[] = {
      {"Slide", 2, "Arm", Vec3(2, 0, 0), false},    // 0.25 s: before the first key
      {"Slide", 8, "Arm", Vec3(6, 0, 0), false},    // 1 s: halfway between the keys
      {"Slide", 14, "Arm", Vec3(10, 0, 0), false},  // 1.75 s: after the last key
      {"Slide", 24, "Arm", Vec3(10, 0, 0), false},  // 3 s: past the length
      {"Cycle", 10, "Arm", Vec3(2, 0, -2), false},  // 1.25 s: a quarter into the second loop
      {"Turn", 4, "Arm", Vec3(0, 45, 0), true},    {"Turn", 4, "Arm/Hand", Vec3(0, -45, 0), true},
  };
  for (const TrackCase& tc : cases) {
    SCOPED_TRACE(std::string(tc.state) + " after " + std::to_string(tc.frames) + " frames, " +
                 tc.path);
    // Play enters the state at time 0 at once, even if it is already playing, and uses up no frame
    // as a transition does. Each case's time is thus its frames times 1/8 s, whatever ran before
    // it.
    a.Play(tc.state);
    Frames(tc.frames);
    const engine::Transform& t = a.GetObject().FindChild(tc.path)->GetTransform();
    if (tc.rotation) {
      // A quaternion and its negative are the same rotation, so the absolute dot product is
      // compared with 1 instead of the components.
      EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), engine::QuatFromEuler(tc.position))), 1.f,
                  1e-5f);
    } else {
      EXPECT_NEAR(glm::distance(t.LocalPosition(), tc.position), 0.f, 1e-5f);
    }
  }
}

// The box's case: a transition's new state poses its parts in the frame it is entered.
TEST_F(AnimatorTest, TracksOfANewStateApplyFromItsFirstFrame) {
  AnimatorController& c = NewController();
  c.parameters.push_back({"Close", AnimatorParameterType::Bool});
  // A single key holds its value at every time, so the lid's scale does not depend on how far
  // Closed has played.
  AnimatorState closed{"Closed", 1.f, true, 1.f, {}, {}};
  closed.tracks.push_back(
      MakeTrack("Lid", AnimationProperty::LocalScale, {{0.f, engine::Vec3(1, 0.5f, 1)}}));
  c.states = {AnimatorState{"Open", 1.f, true, 1.f, {}, {}}, closed};
  c.transitions = {When("Open", "Closed", "Close", AnimatorConditionMode::If)};
  Animator& a = Spawn(c);
  engine::Object* lid = world.CreateObject("Lid");
  lid->SetParent(&a.GetObject(), false);
  Frames(2);
  EXPECT_EQ(lid->GetTransform().LocalScale(), engine::Vec3(1, 1, 1)) << "Open moves nothing";
  a.SetBool("Close", true);
  // The pose is there in the frame that takes the transition, at state time 0, whereas an event at
  // time 0 waits for the next frame.
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Closed");
  EXPECT_EQ(lid->GetTransform().LocalScale(), engine::Vec3(1, 0.5f, 1));
}

TEST_F(AnimatorTest, MissingTrackTargetWarnsOnceAndTheOtherTracksPlay) {
  AnimatorController& c = NewController();
  AnimatorState wave{"Wave", 1.f, true, 1.f, {}, {}};
  // The track without a target comes first, so the arm moves only if the animator carries on past
  // it.
  wave.tracks.push_back(
      MakeTrack("Gone/Hand", AnimationProperty::LocalPosition, {{0.f, engine::Vec3(1, 1, 1)}}));
  wave.tracks.push_back(
      MakeTrack("Arm", AnimationProperty::LocalPosition, {{0.f, engine::Vec3(3, 0, 0)}}));
  c.states = {wave};
  Animator& a = Spawn(c);
  engine::Object* arm = world.CreateObject("Arm");
  arm->SetParent(&a.GetObject(), false);
  // Opening the log after Spawn is early enough: paths are looked up when the state plays, which
  // is also why an arm created after the animator is found.
  engine::LogCapture log;
  Frames(3);
  a.Play("Wave");  // entered again: looked up again, not reported again
  Frames(3);
  EXPECT_EQ(log.Count("no object at \"Gone/Hand\""), 1u);
  EXPECT_TRUE(log.Contains("animator controller \"Ctl\"", engine::LogLevel::Warning));
  EXPECT_EQ(arm->GetTransform().LocalPosition(), engine::Vec3(3, 0, 0));
}

// Faulty tracks in a data file stop the load with the file and the place; made by code, the
// faulty track is left out with an error and the rest of the controller works.
TEST(AnimatorDataTest, BadTrackKeysAreErrorsNamingThePlace) {
  // `keys` is the JSON put into the track, and `expected` is a part of the message that names the
  // faulty place, down to the index of the key.
  struct BadCase {
    const char* keys;
    const char* expected;
  };
  const BadCase cases[] = {
      {R"([{"time": 0, "value": [1, 2]}])",
       "Box: AnimatorController.states[0].tracks[0].keys[0].value: expected an array of 3 numbers"},
      {R"([{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.25, "value": [0, 0, 0]}])",
       "Box: AnimatorController.states[0].tracks[0].keys[1].time: keys go in time order"},
      {R"([{"time": -1, "value": [0, 0, 0]}])",
       "Box: AnimatorController.states[0].tracks[0].keys[0].time"},
      {"[]", "Box: AnimatorController.states[0].tracks[0].keys: a track needs at least one key"},
  };
  const auto dir =
      std::filesystem::temp_directory_path() / ("cs-anim-track-" + std::to_string(::getpid()));
  for (const BadCase& bc : cases) {
    SCOPED_TRACE(bc.keys);
    // Made again for each case, because the end of the loop body removes the folder.
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "anims.json")
        << R"({"assets": [{"type": "AnimatorController", "name": "Box",
              "states": [{"name": "Closing", "length": 1, "tracks": [
                {"path": "Flaps/Front", "property": "localRotation", "keys": )"
        << bc.keys << "}]}]}]}";
    engine::World world;
    engine::RegisterEngineTypes(world.Registry());
    engine::RegisterAnimationTypes(world.Registry());
    try {
      world.Assets().LoadFolder(dir, world);
      // Reached only when the load accepts the faulty keys; without it such a case would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("anims.json"), std::string::npos) << what;
      EXPECT_NE(what.find(bc.expected), std::string::npos) << what;
    }
    std::filesystem::remove_all(dir);
  }

  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  engine::RegisterAnimationTypes(world.Registry());
  AnimatorController& c = world.Assets().Add<AnimatorController>("Coded");
  AnimatorState s{"S", 1.f, false, 1.f, {}, {}};
  // Key 1 lies at 0.25, before key 0 at 0.5, the same order fault as in the data case above, but
  // here Build() logs it instead of throwing.
  s.tracks.push_back(MakeTrack("A", AnimationProperty::LocalPosition,
                               {{0.5f, engine::Vec3(0)}, {0.25f, engine::Vec3(0)}}));
  s.tracks.push_back(MakeTrack("B", AnimationProperty::LocalPosition, {{0.f, engine::Vec3(0)}}));
  c.states = {s};
  engine::LogCapture log;
  c.Build();
  EXPECT_TRUE(log.Contains("animator controller \"Coded\": state \"S\", track 0 (\"A\"): key 1",
                           engine::LogLevel::Error));
  // Track A is dropped and B is kept, so one is left.
  EXPECT_EQ(c.TrackCount(), 1u);
}

}  // namespace
