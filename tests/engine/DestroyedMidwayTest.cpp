// An object destroyed in the middle of a tween callback or of a routine's wait: nothing more runs
// on it, nothing touches it, and what was waiting on it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::Routine;
using engine::Tween;
using engine::Vec3;

// ---- tweens ----

enum class TweenCallbackKind { Update, Complete, Kill, SequenceCallback, SequenceChildUpdate };

struct TweenCase {
  const char* name;
  TweenCallbackKind kind;
  std::vector<std::string> log;  // what the callbacks ran, in order
};

class DestroyedMidTweenTest : public EngineFixture,
                              public ::testing::WithParamInterface<TweenCase> {};

TEST_P(DestroyedMidTweenTest, NothingMoreRunsOnTheObject) {
  const TweenCase& k = GetParam();
  engine::TweenManager& tweens = world.Tweens();
  Object* victim = world.CreateObject("victim");
  const engine::Ref<Object> ref(victim);
  std::vector<std::string> log;
  int updates = 0;
  const auto destroy = [&] { world.DestroyImmediate(ref.Get()); };

  switch (k.kind) {
    case TweenCallbackKind::Update:
    case TweenCallbackKind::Complete:
    case TweenCallbackKind::Kill: {
      Tween t = tweens.Move(*victim, Vec3(4.f, 0.f, 0.f), 1.f);
      t.SetId("victim");
      t.OnUpdate([&] {
        log.push_back("update");
        if (k.kind == TweenCallbackKind::Update && ++updates == 2) destroy();
      });
      t.OnComplete([&] {
        log.push_back("complete");
        if (k.kind == TweenCallbackKind::Complete) destroy();
      });
      t.OnKill([&] {
        log.push_back("kill");
        if (k.kind == TweenCallbackKind::Kill) destroy();
      });
      // A second tween of the same object, killed with it or after it.
      tweens.Scale(*victim, Vec3(2.f), 1.f).SetId("victim").OnKill([&] {
        log.push_back("kill 2");
      });
      if (k.kind == TweenCallbackKind::Kill) {
        tweens.Update(0.25f);
        log.clear();
        EXPECT_EQ(tweens.Kill("victim"), 2);
      }
      break;
    }
    case TweenCallbackKind::SequenceCallback:
    case TweenCallbackKind::SequenceChildUpdate: {
      engine::Sequence s = tweens.CreateSequence();
      Tween first = tweens.Move(*victim, Vec3(1.f, 0.f, 0.f), 0.5f);
      first.OnUpdate([&] {
        log.push_back("first");
        if (k.kind == TweenCallbackKind::SequenceChildUpdate && ++updates == 1) destroy();
      });
      s.Append(first);
      s.AppendCallback([&] {
        log.push_back("callback");
        if (k.kind == TweenCallbackKind::SequenceCallback) destroy();
      });
      s.Append(tweens.Move(*victim, Vec3(2.f, 0.f, 0.f), 0.5f).OnUpdate([&] {
        log.push_back("second");
      }));
      s.OnComplete([&] { log.push_back("complete"); });
      s.OnKill([&] { log.push_back("kill"); });
      break;
    }
  }
  for (int i = 0; i < 8; ++i) tweens.Update(0.25f);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(log, k.log);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EachCallback, DestroyedMidTweenTest,
    ::testing::Values(
        // Killed silently at its next update, with the other tween of the object.
        TweenCase{"OnUpdate", TweenCallbackKind::Update, {"update", "update"}},
        // Completion goes on to the auto-kill (its kill callback is the tween's, not the object's).
        TweenCase{"OnComplete",
                  TweenCallbackKind::Complete,
                  {"update", "update", "update", "update", "complete", "kill"}},
        // The object goes in the first kill callback: the other tween is still killed, once.
        TweenCase{"OnKill", TweenCallbackKind::Kill, {"kill", "kill 2"}},
        // The second child's object is gone: the sequence is killed silently there.
        TweenCase{"SequenceCallback",
                  TweenCallbackKind::SequenceCallback,
                  {"first", "first", "callback"}},
        TweenCase{"SequenceChildUpdate", TweenCallbackKind::SequenceChildUpdate, {"first"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- routines ----

enum class WaitKind { Seconds, Until, TweenEnd, NextFrame, AwaitedRoutine };

// Counts freed routine frames, so an ended routine can be shown to be gone.
struct FrameCount {
  int* freed;
  ~FrameCount() { ++*freed; }
};

// Runs routines that work on another object, tied to it.
class Worker : public engine::Component {
 public:
  std::vector<std::string> log;
  int freed = 0;
  bool never = false;
  Tween tween;

  Routine Inner(Object& on) {
    FrameCount guard{&freed};
    co_await engine::Wait{0.5f};
    on.SetName("touched");
  }

  Routine WorkOn(Object& on, WaitKind kind) {
    FrameCount guard{&freed};
    log.push_back("before");
    switch (kind) {
      case WaitKind::Seconds:
        co_await engine::Wait{0.5f};
        break;
      case WaitKind::Until:
        co_await engine::WaitUntil([this] { return never; });
        break;
      case WaitKind::TweenEnd: {
        const Tween* t = &tween;
        co_await engine::WaitUntil([t] { return !t->IsActive(); });
        break;
      }
      case WaitKind::NextFrame:
        co_await engine::NextFrame{};
        break;
      case WaitKind::AwaitedRoutine:
        co_await Inner(on);
        break;
    }
    log.push_back("after");
    on.SetName("touched");
  }
};

struct WaitCase {
  const char* name;
  WaitKind kind;
};

class DestroyedMidWaitTest : public EngineFixture, public ::testing::WithParamInterface<WaitCase> {
 protected:
  // The worker's routine, tied to the victim (its object or one of its components), started.
  engine::RoutineHandle StartOn(Object& victim, engine::Component* part) {
    if (GetParam().kind == WaitKind::TweenEnd)
      worker->tween = world.Tweens().Move(victim, Vec3(1.f), 10.f);
    Routine r = worker->WorkOn(victim, GetParam().kind);
    const engine::RoutineHandle h = part ? worker->StartRoutine(std::move(r).TiedTo(*part))
                                         : worker->StartRoutine(std::move(r).TiedTo(victim));
    EXPECT_TRUE(world.Routines().IsRunning(h));
    return h;
  }
  // Ended, its frames freed, and it never resumes.
  void ExpectEnded(engine::RoutineHandle h) {
    EXPECT_FALSE(world.Routines().IsRunning(h));
    EXPECT_EQ(worker->freed, GetParam().kind == WaitKind::AwaitedRoutine ? 2 : 1);
    Frames(60);
    EXPECT_EQ(worker->log, std::vector<std::string>{"before"});
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
  }

  Worker* worker = world.CreateObject("worker")->AddComponent<Worker>();
  Object* victim = world.CreateObject("victim");
};

TEST_P(DestroyedMidWaitTest, DestroyedWhileItWaitsItEndsWithoutResuming) {
  const engine::RoutineHandle h = StartOn(*victim, nullptr);
  world.Destroy(victim);  // it goes at the end of the next frame; the routine ends first
  world.Step(1.f);
  ExpectEnded(h);
}

TEST_P(DestroyedMidWaitTest, RemovedAtOnceItEndsWithoutResuming) {
  const engine::RoutineHandle h = StartOn(*victim, nullptr);
  world.DestroyImmediate(victim);
  world.Step(1.f);
  ExpectEnded(h);
}

TEST_P(DestroyedMidWaitTest, DestroyedInTheFrameItIsDueItDoesNotResume) {
  auto* killer = world.CreateObject("killer")->AddComponent<Probe>();
  const engine::RoutineHandle h = StartOn(*victim, nullptr);
  worker->never = true;  // WaitUntil is due in the next frame; the tween is killed below
  bool done = false;
  killer->react = [&](Probe&, std::string_view hook) {
    if (hook != "Update" || done) return;
    done = true;
    world.Destroy(victim);  // in the frame the wait ends, before routines resume
    world.Tweens().KillAll();
  };
  world.Step(1.f);
  ASSERT_TRUE(done);
  ExpectEnded(h);
}

TEST_P(DestroyedMidWaitTest, TiedToAComponentItEndsWhenTheComponentGoes) {
  auto* part = victim->AddComponent<Probe>();
  const engine::RoutineHandle h = StartOn(*victim, part);
  world.Destroy(part);  // the object stays
  world.Step(1.f);
  ExpectEnded(h);
  EXPECT_EQ(victim->Name(), "victim");
}

INSTANTIATE_TEST_SUITE_P(EachWait, DestroyedMidWaitTest,
                         ::testing::Values(WaitCase{"Seconds", WaitKind::Seconds},
                                           WaitCase{"Until", WaitKind::Until},
                                           WaitCase{"TweenEnd", WaitKind::TweenEnd},
                                           WaitCase{"NextFrame", WaitKind::NextFrame},
                                           WaitCase{"AwaitedRoutine", WaitKind::AwaitedRoutine}),
                         [](const auto& info) { return std::string(info.param.name); });

class TiedRoutineTest : public EngineFixture {};

TEST_F(TiedRoutineTest, RunsOnWhileWhatItNeedsLives) {
  auto* worker = world.CreateObject("worker")->AddComponent<Worker>();
  Object* victim = world.CreateObject("victim");
  Object* other = world.CreateObject("other");
  const engine::RoutineHandle h = worker->StartRoutine(
      worker->WorkOn(*victim, WaitKind::Seconds).TiedTo(*victim).TiedTo(*other));
  Frames(60);
  EXPECT_FALSE(world.Routines().IsRunning(h));
  EXPECT_EQ(worker->log, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(victim->Name(), "touched");
}

TEST_F(TiedRoutineTest, TiedToSomethingAlreadyGoneItDoesNotStart) {
  auto* worker = world.CreateObject("worker")->AddComponent<Worker>();
  Object* victim = world.CreateObject("victim");
  world.Destroy(victim);
  const engine::RoutineHandle h =
      worker->StartRoutine(worker->WorkOn(*victim, WaitKind::Seconds).TiedTo(*victim));
  EXPECT_TRUE(h.IsNull());
  EXPECT_TRUE(worker->log.empty());  // its body never began
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace enginetest
