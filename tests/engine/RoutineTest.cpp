// Timed routines and delayed calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"

namespace enginetest {
namespace {

using engine::NextFrame;
using engine::Object;
using engine::Routine;
using engine::RoutineHandle;
using engine::Wait;
using engine::WaitUntil;

// Counts frames of routines that are freed, so a stopped chain can be shown to be gone.
struct FrameGuard {
  // Points at the owner's counter, which must outlive the routine: the destructor adds one when
  // the body ends and when a suspended routine is freed.
  int* freed;
  ~FrameGuard() { ++*freed; }
};

// A component whose routines write what they do to `log`, tagged with the frame number.
class Runner : public engine::Component {
 public:
  std::vector<std::string> log;
  float rate = 4.f;           // steps per second
  Wait interval{1.f / rate};  // made once: a later change of `rate` does not change it
  bool ready = false;
  WaitUntil untilReady{[this] { return ready; }};
  int freed = 0;
  // Set by the test from what StartRoutine returns, so it is not yet filled in during the
  // routine's first step.
  RoutineHandle self;

  void Note(const std::string& what) {
    log.push_back(what + "@" + std::to_string(GetWorld().GetTime().frameCount));
  }

  Routine Steps() {
    Note("a");
    co_await NextFrame{};
    Note("b");
    co_await NextFrame{};
    Note("c");
  }
  Routine WaitFor(float seconds) {
    co_await Wait{seconds};
    Note("waited");
  }
  Routine Ticking(int times) {
    for (int i = 0; i < times; ++i) {
      co_await interval;
      Note("tick");
    }
  }
  Routine Inner(int depth) {
    FrameGuard g{&freed};
    Note("in" + std::to_string(depth));
    co_await NextFrame{};
    if (depth > 0) co_await Inner(depth - 1);
    Note("out" + std::to_string(depth));
  }
  Routine Outer() {
    FrameGuard g{&freed};
    co_await Inner(2);
    Note("after");
  }
  Routine UntilReadyTwice() {
    co_await untilReady;
    Note("first");
    ready = false;
    co_await NextFrame{};
    co_await untilReady;
    Note("second");
  }
  Routine StopsItself() {
    Note("start");
    // This wait lets StartRoutine return and the test store `self`; before that there is no handle
    // to stop.
    co_await NextFrame{};
    StopRoutine(self);
    Note("same step");
    co_await NextFrame{};
    Note("never");
  }
  Routine Spawner(int count) {
    // Each WaitFor runs up to its wait inside this loop, so the scheduler takes on new routines
    // while this one is still in its own step.
    for (int i = 0; i < count; ++i) StartRoutine(WaitFor(0.f));
    co_await NextFrame{};
    Note("spawned");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      Note("loop");
    }
  }
};

class RoutineTest : public EngineFixture {
 protected:
  Runner& MakeRunner(const char* name = "R") {
    return *world.CreateObject(name)->AddComponent<Runner>();
  }
  static std::vector<std::string> Lines(std::initializer_list<const char*> l) {
    return {l.begin(), l.end()};
  }
};

TEST_F(RoutineTest, TheFirstStepRunsAtOnceThenOneStepPerFrame) {
  Runner& r = MakeRunner();
  world.Step(0.01f);  // frame 1
  const RoutineHandle h = r.StartRoutine(r.Steps());
  EXPECT_EQ(r.log, Lines({"a@1"}));
  EXPECT_TRUE(world.Routines().IsRunning(h));
  Frames(3);
  EXPECT_EQ(r.log, Lines({"a@1", "b@2", "c@3"}));
  EXPECT_FALSE(world.Routines().IsRunning(h));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesResumeAfterUpdateAndBeforeLateUpdate) {
  Object* o = world.CreateObject("A");
  auto* probe = o->AddComponent<Probe>();
  auto* r = o->AddComponent<Runner>();
  world.Step(0.01f);
  r->StartRoutine(r->Forever());
  // Neither hook can see 9 entries here, so a hook that is not called fails the checks below.
  size_t atUpdate = 9, atLateUpdate = 9;
  probe->react = [&](Probe&, std::string_view hook) {
    if (hook == "Update") atUpdate = r->log.size();
    if (hook == "LateUpdate") atLateUpdate = r->log.size();
  };
  // Forever logs nothing before its first wait, so this frame's single entry appears between the
  // two hooks: size 0 in Update, 1 in LateUpdate.
  world.Step(0.01f);
  EXPECT_EQ(atUpdate, 0u);
  EXPECT_EQ(atLateUpdate, 1u);
}

TEST_F(RoutineTest, AWaitResumesInTheFirstFrameThatReachesItsEnd) {
  struct Case {
    float wait;   // seconds
    float frame;  // seconds per frame
    int frames;   // frames after the start until it resumes
  };
  // The count is wait / frame rounded up, and at least 1: 0.1 / 0.03 = 3.3 gives 4. The 1/60 cases
  // must hit 15 and 60 although 1/60 has no exact float value.
  const Case cases[] = {{0.1f, 0.03f, 4},      {0.f, 0.5f, 1},  {0.25f, 1.f / 60.f, 15},
                        {1.f, 1.f / 60.f, 60}, {0.5f, 0.5f, 1}, {0.02f, 0.01f, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.wait << " s in frames of " << k.frame << " s");
    engine::World w;
    auto* r = w.CreateObject("R")->AddComponent<Runner>();
    w.Step(k.frame);
    const uint64_t started = w.GetTime().frameCount;
    r->StartRoutine(r->WaitFor(k.wait));
    // Two frames more than needed, so that a late resume is told apart from none and a second one
    // would show in the log.
    for (int i = 0; i < k.frames + 2; ++i) w.Step(k.frame);
    ASSERT_EQ(r->log.size(), 1u);
    EXPECT_EQ(r->log[0], "waited@" + std::to_string(started + static_cast<uint64_t>(k.frames)));
  }
}

TEST_F(RoutineTest, AWaitMadeOnceKeepsItsDuration) {
  Runner& r = MakeRunner();
  r.rate = 1.f;  // too late: the wait was made with 4 per second
  r.StartRoutine(r.Ticking(3));
  // At 0.05 s a frame, 0.25 s is 5 frames; a wait taken from the new rate would be 1 s and tick
  // first in frame 20.
  Frames(30, 0.05f);  // 1.5 s
  EXPECT_EQ(r.log, Lines({"tick@5", "tick@10", "tick@15"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.Outer());
  EXPECT_EQ(r.log, Lines({"in2@0"}));
  // Frames 1 and 2 each go one level deeper. In frame 3 Inner(0) ends, and Inner(1), Inner(2) and
  // Outer all finish in that same frame.
  Frames(5);
  EXPECT_EQ(r.log, Lines({"in2@0", "in1@1", "in0@2", "out0@3", "out1@3", "out2@3", "after@3"}));
  EXPECT_EQ(r.freed, 4);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingANestedRoutineFreesTheWholeChain) {
  Runner& r = MakeRunner();
  RoutineHandle h = r.StartRoutine(r.Outer());
  Frames(2);  // now inside Inner(0)
  // Stopping takes effect at once: the handle is cleared and all four guards have run before any
  // further frame.
  r.StopRoutine(h);
  EXPECT_TRUE(h.IsNull());
  EXPECT_EQ(r.freed, 4);
  Frames(3);
  EXPECT_EQ(r.log, Lines({"in2@0", "in1@1", "in0@2"}));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, AHandleStopsOnlyItsRoutine) {
  Runner& r = MakeRunner();
  RoutineHandle a = r.StartRoutine(r.Forever());
  const RoutineHandle b = r.StartRoutine(r.Steps());
  world.Step(0.01f);
  r.StopRoutine(a);
  RoutineHandle stale = a;
  r.StopRoutine(stale);  // stopping twice, or a stale handle, does nothing
  Frames(3);
  EXPECT_EQ(r.log, Lines({"a@0", "loop@1", "b@1", "c@2"}));
  EXPECT_FALSE(world.Routines().IsRunning(b));
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
  Runner& r = MakeRunner();
  r.self = r.StartRoutine(r.StopsItself());
  // Frame 1 runs on past StopRoutine to the next wait and ends there, so frame 2 has nothing to
  // resume.
  Frames(2);
  EXPECT_EQ(r.log, Lines({"start@0", "same step@1"}));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAndCanBeReused) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.UntilReadyTwice());
  Frames(3);
  EXPECT_TRUE(r.log.empty());
  r.ready = true;
  Frames(1);
  EXPECT_EQ(r.log, Lines({"first@4"}));
  // The flag went back to false in frame 4, so frames 5 and 6 pass without a line before frame 7
  // sees it true.
  Frames(2);
  r.ready = true;
  Frames(1);
  EXPECT_EQ(r.log, Lines({"first@4", "second@7"}));

  // A condition that already holds does not wait at all.
  r.log.clear();
  r.ready = true;
  r.StartRoutine(r.UntilReadyTwice());
  EXPECT_EQ(r.log, Lines({"first@7"}));
}

TEST_F(RoutineTest, DeactivationEndsTheRoutinesButNotTheDelayedCalls) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.Forever());
  r.StartRoutine(r.Inner(3));
  int calls = 0;
  r.DelayedCall(0.05f, [&] { ++calls; });
  world.Step(0.01f);
  r.GetObject().SetActive(false);
  EXPECT_EQ(r.freed, 2);          // Inner(3) and the Inner(2) it awaits
  r.GetObject().SetActive(true);  // nothing resumes
  // The 0.05 s call falls due here, when the object is active again, so this shows that the
  // inactive spell did not drop it.
  Frames(10, 0.01f);
  EXPECT_EQ(r.log, Lines({"in3@0", "loop@1", "in2@1"}));
  EXPECT_EQ(calls, 1);

  // An inactive object cannot start routines.
  r.GetObject().SetActive(false);
  EXPECT_TRUE(r.StartRoutine(r.Steps()).IsNull());
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DestructionEndsRoutinesAndDelayedCalls) {
  Runner& r = MakeRunner();
  Runner& other = MakeRunner("Other");
  r.StartRoutine(r.Forever());
  int calls = 0;
  // Due in the very frame of the destruction: a destroyed component's call never runs.
  r.DelayedCall(0.01f, [&] { ++calls; });
  other.DelayedCall(0.01f, [&] { ++calls; });
  // From here on the component answers new routines and calls with a null handle, even though no
  // frame has been stepped yet.
  world.Destroy(&r.GetObject());
  EXPECT_TRUE(r.StartRoutine(r.Steps()).IsNull());
  EXPECT_TRUE(r.DelayedCall(0.f, [&] { ++calls; }).IsNull());
  Frames(3, 0.01f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallRunsOnceAfterItsTime) {
  Runner& r = MakeRunner();
  std::vector<uint64_t> at;
  // 0.1 s at 0.025 s a frame is due in frame 4; the 0 s call arranged after it runs first, in
  // frame 1.
  r.DelayedCall(0.1f, [&] { at.push_back(world.GetTime().frameCount); });
  r.DelayedCall(0.f, [&] { at.push_back(world.GetTime().frameCount); });
  // Would be due in frame 2 and add 999 to the list if stopping its handle did not cancel it.
  RoutineHandle cancelled = r.DelayedCall(0.05f, [&] { at.push_back(999); });
  EXPECT_TRUE(world.Routines().IsRunning(cancelled));
  r.StopRoutine(cancelled);
  Frames(20, 0.025f);
  EXPECT_EQ(at, (std::vector<uint64_t>{1, 4}));
}

TEST_F(RoutineTest, RoutinesStartedFromRoutinesAllRun) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.Spawner(300));  // enough to move the scheduler's storage
  Frames(2);
  ASSERT_EQ(r.log.size(), 301u);
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "waited@1"), 300);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerFromItsOwnRoutine) {
  Runner& r = MakeRunner();
  // The pointer is a parameter and so is copied into the routine's frame; a lambda's captures
  // would stay in the lambda object and could be gone by the next resume.
  struct Local {
    static Routine Run(Runner* self) {
      self->Note("before");
      self->GetWorld().Destroy(&self->GetObject());
      co_await NextFrame{};
      self->Note("after");
    }
  };
  engine::Ref<Runner> ref = &r;
  r.StartRoutine(Local::Run(&r));
  // Read before stepping: once the frames have run, `r` refers to a destroyed component and only
  // `ref` may be asked.
  EXPECT_EQ(r.log, Lines({"before@0"}));
  Frames(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace enginetest
