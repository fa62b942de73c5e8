/*
 * Raises callback lists and checks who hears them, in what order and with which arguments. The
 * first tests use bare Action objects and record the calls in a local vector. The later ones build
 * objects from JSON in the fixture's world, activate them, fire a Holder and read the effects from
 * component fields or the Journal. The Journal is shared by the probes and the test's own
 * listeners, so one list shows the order across both. It also collects entries during activation,
 * so it has to be cleared before the raise under test.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Log.h"
#include "engine/ObjectStorage.h"
#include "engine/SceneBuilder.h"

namespace enginetest {
namespace {

using engine::Action;
using engine::Event;
using engine::Object;

// Packs listener and argument into one number, so a single vector shows who was called and with
// what: id 2 hearing 7 records 207. The vector is borrowed and must outlive the listener.
struct Listener {
  std::vector<int>* seen;
  int id;
  void On(int v) { seen->push_back(id * 100 + v); }
};

TEST(ActionTest, ListenersRunInOrderAndAreRemovedOneAtATime) {
  Action<int> action;
  EXPECT_FALSE(action.HasListeners());
  action.Invoke(1);  // no listeners: nothing happens

  std::vector<int> seen;
  Listener a{&seen, 1}, b{&seen, 2};
  action.Add(&a, &Listener::On);
  // A lambda has no object and method to be found by later, so the id returned by Add is kept for
  // its removal.
  const uint64_t lambda = action.Add([&](int v) { seen.push_back(v); });
  action.Add(&b, &Listener::On);
  action.Add(&a, &Listener::On);  // twice: called twice
  EXPECT_EQ(action.ListenerCount(), 4u);
  action.Invoke(5);
  // In order of subscription: a gives 1 * 100 + 5, the lambda the bare 5, b gives 205, and a's
  // second subscription 105 again.
  EXPECT_EQ(seen, (std::vector<int>{105, 5, 205, 105}));

  seen.clear();
  action.Remove(&a, &Listener::On);  // one subscription per removal
  action.Remove(lambda);
  action.Remove(lambda);  // already gone: nothing
  action.Invoke(7);
  // 207 comes before 107, so the removal took a's earliest subscription; the one left was added
  // after b.
  EXPECT_EQ(seen, (std::vector<int>{207, 107}));

  Listener other{&seen, 3};
  action.Remove(&other, &Listener::On);  // never added: nothing
  EXPECT_EQ(action.ListenerCount(), 2u);
  action.Clear();
  EXPECT_FALSE(action.HasListeners());
}

TEST(ActionTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  Action<> action;
  std::vector<std::string> seen;
  // Declared ahead of the lambdas, which capture them by reference and read them during the raise,
  // when both Add calls have filled them in.
  uint64_t first = 0, second = 0;
  first = action.Add([&] {
    seen.push_back("first");
    action.Remove(first);   // itself
    action.Remove(second);  // a later one
    action.Add([&] { seen.push_back("added"); });
  });
  second = action.Add([&] { seen.push_back("second"); });
  action.Invoke();
  // The raise works through the listeners it started with: "second" is still heard although it was
  // removed before its turn, and "added" has to wait.
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  seen.clear();
  action.Invoke();
  EXPECT_EQ(seen, (std::vector<std::string>{"added"}));
  // The first listener ran once and removed itself, so a single "added" was subscribed.
  EXPECT_EQ(action.ListenerCount(), 1u);
}

TEST(ActionTest, ACopyKeepsTheListenersItWasMadeWith) {
  // A copy shares the list until one of them changes: the other keeps what it had.
  Action<> original;
  std::vector<std::string> seen;
  const uint64_t a = original.Add([&] { seen.push_back("a"); });
  Action<> copy = original;
  original.Add([&] { seen.push_back("b"); });
  copy.Add([&] { seen.push_back("c"); });
  // The id came from the original, yet it also finds the listener in the copy.
  copy.Remove(a);
  original.Invoke();
  copy.Invoke();
  // The original contributes "a" and "b", the copy just "c": neither sees what was added to or
  // removed from the other after the copy.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ActionTest, SubscribingOnceWarmTakesNoNewStorage) {
  // Listeners and their list live in recycled storage: a spawn that subscribes and a removal
  // that unsubscribes ask the heap for nothing once the sizes have been seen.
  auto cycle = [] {
    // Destroyed at the end of each cycle, which is what gives its storage back for the next one to
    // reuse.
    Action<int> action;
    int sum = 0;
    for (int i = 0; i < 8; ++i) action.Add([&sum, i](int v) { sum += v * i; });
    action.Invoke(1);
    return sum;
  };
  // The sum is 0 + 1 + ... + 7 = 28. This first cycle also warms the storage, so it must run
  // before the heap counter is read.
  EXPECT_EQ(cycle(), 28);
  const uint64_t fromHeap = engine::ObjectStorage::Counts().fromHeap;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cycle(), 28);
  EXPECT_EQ(engine::ObjectStorage::Counts().fromHeap, fromHeap);
}

TEST(ActionTest, AListenerMayRaiseTheSameActionAgain) {
  Action<int> action;
  std::vector<int> seen;
  action.Add([&](int depth) {
    seen.push_back(depth);
    if (depth < 3) action.Invoke(depth + 1);
  });
  action.Add([&](int depth) { seen.push_back(10 + depth); });
  action.Invoke(1);
  // Each nested raise finishes before the outer one reaches its second listener: the depths go in
  // as 1, 2, 3, and the second listener then answers from the innermost raise outwards as 13, 12,
  // 11.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 13, 12, 11}));
}

class EventTest : public EngineFixture {
 protected:
  // Returns the root objects in the order of the JSON array, which is why the tests address them
  // by index. Activation waits until the whole array is built, so hooks don't run on a half-built
  // set. An existing active scene is reused.
  std::vector<Object*> Build(const char* json) {
    engine::Scene* scene = world.Scenes().ActiveScene();
    if (!scene) scene = &world.Scenes().CreateScene("Test");
    engine::SceneBuilder builder(world);
    std::vector<Object*> roots =
        builder.Build(engine::Json::parse(json), "test.json", "objects", *scene, nullptr);
    world.Activate(roots);
    return roots;
  }
};

TEST_F(EventTest, CallsBoundInDataRunBeforeCodeListeners) {
  const auto roots = Build(R"([
    {"name": "Button", "components": [{"type": "Holder", "onFire": [
      {"target": "Door", "call": "SetActive", "arg": false},
      {"target": "Lamp", "type": "Probe", "call": "Ping"},
      {"target": "Panel", "type": "Holder", "call": "SetCount", "arg": -5},
      {"target": "Panel", "type": "Holder", "call": "SetSpeed", "arg": 0.5},
      {"target": "Panel", "type": "Holder", "call": "SetText", "arg": "open"},
      {"target": "Panel", "type": "Holder", "call": "Aim", "arg": "Door/Hinge"},
      {"target": "Fancy", "type": "SpecialHolder", "call": "SetCount", "arg": 9},
      {"target": "Fancy", "type": "Holder", "call": "SetText", "arg": "as base"},
      {"target": "Lamp", "type": "Probe", "call": "Toggle", "arg": false}
    ]}]},
    {"name": "Door", "children": [{"name": "Hinge"}]},
    {"name": "Lamp", "components": [{"type": "Probe"}]},
    {"name": "Panel", "components": [{"type": "Holder"}]},
    {"name": "Fancy", "components": [{"type": "SpecialHolder"}]}
  ])");
  auto* button = roots[0]->GetComponent<Holder>();
  auto* lamp = roots[2]->GetComponent<Probe>();
  auto* panel = roots[3]->GetComponent<Holder>();
  auto* fancy = roots[4]->GetComponent<SpecialHolder>();
  // Checked first, since a call dropped while loading would otherwise show up merely as some field
  // that did not change.
  ASSERT_EQ(button->onFire.PersistentCalls().size(), 9u);

  // Starts as true, so it can turn false only if the code listener ran after the data call had
  // switched the door off.
  bool doorActiveForCode = true;
  button->onFire.Add([&] { doorActiveForCode = roots[1]->ActiveSelf(); });
  EXPECT_TRUE(button->onFire.HasListeners());
  button->Fire();

  EXPECT_FALSE(roots[1]->ActiveSelf());
  EXPECT_FALSE(doorActiveForCode);
  EXPECT_EQ(lamp->pings, 1);
  EXPECT_FALSE(lamp->Enabled());
  EXPECT_EQ(panel->count, -5);
  EXPECT_FLOAT_EQ(panel->speed, 0.5f);
  EXPECT_EQ(panel->text, "open");
  // The argument "Door/Hinge" is a path, resolved to the child object rather than to the door.
  EXPECT_EQ(panel->target.Get(), roots[1]->GetChild(0));
  // One call names the component's own type and the next one its base type; both reach the same
  // SpecialHolder.
  EXPECT_EQ(fancy->count, 9);
  EXPECT_EQ(fancy->text, "as base");
}

TEST_F(EventTest, ACallWhoseTargetIsGoneIsSkipped) {
  const auto roots = Build(R"([
    {"name": "Button", "components": [{"type": "Holder", "onFire": [
      {"target": "Lamp", "type": "Probe", "call": "Ping"},
      {"target": "Other", "type": "Probe", "call": "Ping"}
    ]}]},
    {"name": "Lamp", "components": [{"type": "Probe"}]},
    {"name": "Other", "components": [{"type": "Probe"}]}
  ])");
  world.Destroy(roots[1]);
  // Runs a frame between the removal and the raise, so the first call finds its target gone.
  world.Step(0.01f);
  roots[0]->GetComponent<Holder>()->Fire();
  // Other comes after the lost Lamp in the list, so its ping shows that a skipped call does not
  // end the raise.
  EXPECT_EQ(roots[2]->GetComponent<Probe>()->pings, 1);
}

// A data call that switches off the object of a code listener does not keep that listener from
// hearing the raise it is part of; calls marked afterListeners run once the code listeners have.
TEST_F(EventTest, CodeListenersAreThoseOfTheRaisesStartAndLateCallsRunAfterThem) {
  const auto roots = Build(R"([
    {"name": "Button", "components": [{"type": "Holder", "onFire": [
      {"target": "Chime", "type": "Probe", "call": "Ping", "afterListeners": true},
      {"target": "Zone", "call": "SetActive", "arg": false},
      {"target": "Lamp", "type": "Probe", "call": "Ping"}
    ]}]},
    {"name": "Zone", "components": [{"type": "Probe"}]},
    {"name": "Lamp", "components": [{"type": "Probe"}]},
    {"name": "Chime", "components": [{"type": "Probe"}]}
  ])");
  auto* button = roots[0]->GetComponent<Holder>();
  auto* zone = roots[1]->GetComponent<Probe>();
  // The zone listens while enabled, as components subscribe in OnEnable and leave in OnDisable.
  const uint64_t id = button->onFire.Add([] { Journal().push_back("Zone.Heard"); });
  // The data call on Zone triggers this hook in the middle of the raise, so the listener is
  // removed while its own raise is still under way.
  zone->react = [&](Probe&, std::string_view hook) {
    if (hook == "OnDisable") button->onFire.Remove(id);
  };
  Journal().clear();
  button->Fire();
  // Chime is listed first in the data but comes last because of afterListeners. Zone is heard
  // after its OnDisable, although that hook has already unsubscribed it.
  EXPECT_EQ(JournalOf({"OnDisable", "Ping", "Heard"}),
            (std::vector<std::string>{"Zone.OnDisable", "Lamp.Ping", "Zone.Heard", "Chime.Ping"}));
  Journal().clear();
  button->Fire();  // unsubscribed since the last raise
  EXPECT_EQ(JournalOf({"Ping", "Heard"}), (std::vector<std::string>{"Lamp.Ping", "Chime.Ping"}));
}

// A call naming only a type reaches the live instance of it in whichever loaded scene holds it;
// without exactly one such instance it does nothing and says so once.
TEST_F(EventTest, ACallByTypeReachesTheLiveInstanceOfAnotherScene) {
  const auto roots = Build(R"([
    {"name": "Button", "components": [{"type": "Holder", "onFire": [
      {"instanceOf": "SpecialHolder", "call": "SetCount", "arg": 3},
      {"instanceOf": "Probe", "call": "Ping", "afterListeners": true}
    ]}]}
  ])");
  auto* button = roots[0]->GetComponent<Holder>();
  ASSERT_EQ(button->onFire.PersistentCalls().size(), 2u);
  // A call by type stores no target; the instance is looked up when the event is raised, so it may
  // belong to a scene loaded later.
  EXPECT_TRUE(button->onFire.PersistentCalls()[0].byType);
  EXPECT_FALSE(button->onFire.PersistentCalls()[0].target);

  engine::LogCapture log;
  button->Fire();  // nothing of either type is loaded yet
  EXPECT_EQ(log.Count("no live SpecialHolder in the loaded scenes"), 1u);
  EXPECT_EQ(log.Count("no live Probe in the loaded scenes"), 1u);

  engine::Scene& other = world.Scenes().CreateScene("Board");
  engine::SceneBuilder builder(world);
  const auto board = builder.Build(engine::Json::parse(R"([
    {"name": "Off", "active": false, "components": [{"type": "Probe"}]},
    {"name": "Sound Board", "children": [{"name": "Speaker", "components": [{"type": "Probe"}]}]},
    {"name": "Fancy", "components": [{"type": "SpecialHolder"}]}
  ])"),
                                   "board.json", "objects", other, nullptr);
  world.Activate(board);
  // Off holds a Probe too, but its object is inactive, which leaves Speaker as the one live Probe.
  button->Fire();
  auto* speaker = other.Find("Sound Board/Speaker")->GetComponent<Probe>();
  EXPECT_EQ(speaker->pings, 1) << "an inactive one does not count";
  EXPECT_EQ(other.Find("Off")->GetComponent<Probe>()->pings, 0);
  EXPECT_EQ(other.Find("Fancy")->GetComponent<SpecialHolder>()->count, 3)
      << "through its base's operation";

  // A copy of the button keeps its calls by type (a copy's calls warn for themselves).
  Object* copy = world.Instantiate(*roots[0]);
  world.Step(0.01f);
  other.Find("Off")->SetActive(true);  // two live Probes: which one is meant is unclear
  copy->GetComponent<Holder>()->Fire();
  copy->GetComponent<Holder>()->Fire();
  button->Fire();
  EXPECT_EQ(speaker->pings, 1);
  EXPECT_EQ(other.Find("Off")->GetComponent<Probe>()->pings, 0);
  // The copy logs on its first raise and stays silent on its second. The button spent its one
  // warning for this call on "no live Probe" earlier, so the different reason adds no line.
  EXPECT_EQ(log.Count("more than one live Probe"), 1u)
      << "once for the copy; the button warned already";
  other.Find("Off")->SetActive(false);
  copy->GetComponent<Holder>()->Fire();
  // Having warned does not switch the call off: with one live Probe again, it goes through.
  EXPECT_EQ(speaker->pings, 2);
}

TEST_F(EventTest, AnEventWithoutListenersIsStillAnEvent) {
  Event<int, bool> e;
  EXPECT_FALSE(e.HasListeners());
  e.Invoke(1, true);
  int got = 0;
  e.Add([&](int v, bool b) { got = b ? v : -v; });
  e.Invoke(4, false);
  // The negative sign proves that the false arrived along with the 4.
  EXPECT_EQ(got, -4);
}

}  // namespace
}  // namespace enginetest
