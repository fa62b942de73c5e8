// Tweens, sequences and their manager, driven through TweenManager::Update with exact steps.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ease.h"
#include "engine/InplaceFunction.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/TweenManager.h"
#include "engine/World.h"

namespace engine {
namespace {

// ---- eases ----

struct EaseCase {
  Ease ease;
  float t;
  float expected;
  // Rows that leave this out use the default; the second in-back row sets 5, so that 0.25 × (6 ×
  // 0.5 − 5) = −0.5 shows that the parameter reaches the curve.
  float overshoot = kDefaultOvershoot;
};

TEST(EaseTest, KnownPoints) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InOutQuart, 0.5f, 0.5f},
      {Ease::InCirc, 0.5f, 1.f - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InOutCirc, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 1.f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      // In-back: t²((s + 1)t − s).
      {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {Ease::InBack, 0.5f, -0.5f, 5.f},
      {Ease::OutBack, 0.5f, 1.f + 0.25f * (1.70158f - 2.70158f * 0.5f)},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},
  };
  // The message names the ease, time and overshoot, because a failure inside the loop would
  // otherwise not tell which row it came from.
  for (const EaseCase& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t, c.overshoot), c.expected, 1e-5f)
        << EaseName(c.ease) << " at " << c.t << " overshoot " << c.overshoot;
}

TEST(EaseTest, EveryCurveEndsExactlyAndItsNameReadsBack) {
  // The loop walks the enum by number and takes InOutBounce as its last value. An ease added after
  // that one would go unchecked until this bound is moved.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto ease = static_cast<Ease>(i);
    // Compared exactly, without a tolerance: tweens are expected to land on their target value, so
    // a curve ending at 0.9999999 would already be wrong.
    EXPECT_EQ(Evaluate(ease, 0.f), 0.f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1.f), 1.f) << EaseName(ease);
    // Times outside [0, 1] are clamped to the nearer end, also for the curves that leave the 0 to
    // 1 range on their way.
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1.5f), 1.f) << EaseName(ease);
    Ease read = Ease::Linear;
    // Asserted, since the comparison after it means nothing when the name was not read.
    ASSERT_TRUE(ParseEase(EaseName(ease), read));
    EXPECT_EQ(read, ease);
  }
  // Starts from a value that is neither the name being read nor the first ease, so a write on
  // failure would show. The lower-case spelling must be refused and the output left alone.
  Ease untouched = Ease::InCirc;
  EXPECT_FALSE(ParseEase("outquad", untouched));
  EXPECT_EQ(untouched, Ease::InCirc);
}

TEST(EaseTest, InBackDipsBelowZeroByTheOvershoot) {
  // The dip's depth grows with the overshoot; its minimum is at t = 2s / (3(s + 1)).
  for (const float s : {1.70158f, 5.f}) {
    // For s = 1.70158 this gives t ≈ 0.42 and a dip of about −0.1; for s = 5 it gives t ≈ 0.556
    // and about −0.514.
    const float tMin = 2.f * s / (3.f * (s + 1.f));
    const float expected = tMin * tMin * ((s + 1.f) * tMin - s);
    EXPECT_NEAR(Evaluate(Ease::InBack, tMin, s), expected, 1e-6f);
    EXPECT_LT(expected, 0.f);
  }
  // At one and the same time the larger overshoot lies deeper: 0.09 × (6 × 0.3 − 5) = −0.288
  // against about −0.08 with the default.
  EXPECT_LT(Evaluate(Ease::InBack, 0.3f, 5.f), Evaluate(Ease::InBack, 0.3f));
}

// ---- tweens ----

class TweenTest : public ::testing::Test {
 protected:
  // Runs `frames` updates of `seconds` each.
  void Run(float seconds, int frames = 1) {
    // One call per frame matters: callbacks and newly made tweens act per update, so three updates
    // of 0.1 s are not the same test as one of 0.3 s.
    for (int i = 0; i < frames; ++i) tweens.Update(seconds);
  }
  // Tweens the fixture's own `value` through a getter and a setter. No start value is passed; the
  // tween has to ask the getter for it, which several tests use by changing `value` in between.
  Tween FloatTo(float to, float duration) {
    return tweens.Float([this] { return value; }, [this](float v) { value = v; }, to, duration);
  }

  // Must stay declared before `tweens` and `o`: members are initialised in declaration order, and
  // both of those are obtained from the world.
  World world;
  TweenManager& tweens = world.Tweens();
  Object* o = world.CreateObject("x");
  float value = 0.f;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheStartIsReadWhenTheTweenStarts) {
  Tween t = FloatTo(1.f, 1.f);
  value = 0.5f;  // made at 0, started at 0.5: the value at the first update counts
  // Half the duration of an out-quad covers 0.75 of the way, here from 0.5 to 1, so 0.875 is
  // expected. A start read at creation would give 0.75 instead.
  Run(0.5f);
  EXPECT_NEAR(value, 0.5f + 0.5f * 0.75f, 1e-6f);
  Run(0.5f);
  EXPECT_EQ(value, 1.f);
  // Reaching the end also ends the tween, as auto-kill is on unless switched off; the handle
  // reports inactive and the manager no longer counts it.
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayWaitsThenStartsFromTheValueAtThatMoment) {
  Tween t = FloatTo(10.f, 1.f);
  t.SetDelay(0.5f).SetEase(Ease::Linear);
  Run(0.25f);
  // The delay has 0.25 s left, so the setter has not changed anything yet and the next line can
  // still move the start.
  EXPECT_EQ(value, 0.f);
  value = 6.f;
  Run(0.5f);  // 0.25 s of delay left, then 0.25 s of the tween from 6
  // A quarter of the way from 6 to 10. The part of the step left over after the delay is spent on
  // the tween and not lost, and the elapsed time below leaves the delay out.
  EXPECT_NEAR(value, 7.f, 1e-5f);
  EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-6f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<std::pair<float, float>> samples;  // (time, value) after advancing to time
    bool completes;
  };
  // In a yoyo the odd cycles run backwards: at 1.25 s the value is 1 − 0.25 = 0.75, and after two
  // cycles it is back at 0. The endless row jumps from 2.25 s to 103.5 s in one update, which must
  // skip over many cycles and land in the middle of cycle 103, a backward one.
  const Case cases[] = {
      {LoopType::Restart, 2, {{0.5f, 0.5f}, {1.25f, 0.25f}, {2.f, 1.f}}, true},
      {LoopType::Yoyo, 2, {{0.5f, 0.5f}, {1.25f, 0.75f}, {2.f, 0.f}}, true},
      {LoopType::Yoyo, 3, {{2.25f, 0.25f}, {3.f, 1.f}}, true},
      {LoopType::Yoyo, -1, {{1.25f, 0.75f}, {2.25f, 0.25f}, {103.5f, 0.5f}}, false},
      {LoopType::Restart, -1, {{0.5f, 0.5f}, {7.25f, 0.25f}}, false},
  };
  for (const Case& c : cases) {
    value = 0.f;
    int completions = 0;
    Tween t = FloatTo(1.f, 1.f);
    t.SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    float now = 0.f;
    for (const auto& [time, expected] : c.samples) {
      // Samples hold absolute times, while an update takes a step, so the difference is passed.
      Run(time - now);
      now = time;
      EXPECT_NEAR(value, expected, 1e-4f) << "loops " << c.loops << " at " << time;
    }
    // Completion belongs to the whole tween, not to each cycle: a tween of two or three loops
    // reports it once, an endless one not at all.
    EXPECT_EQ(completions, c.completes ? 1 : 0) << "loops " << c.loops;
    EXPECT_EQ(t.IsActive(), !c.completes);
    // The endless cases are still running here and would go on writing `value` during the next
    // case.
    tweens.KillAll();
  }
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Tween t = FloatTo(1.f, 1.f);
  t.SetEase(Ease::Linear);
  Run(0.25f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  // Time that passes while paused is dropped. After resuming, 0.5 s more brings the tween to 0.75;
  // had the pause counted, it would be finished.
  Run(0.5f);
  EXPECT_NEAR(value, 0.25f, 1e-6f);
  t.Play();
  Run(0.5f);
  EXPECT_NEAR(value, 0.75f, 1e-6f);
}

TEST_F(TweenTest, JumpArc) {
  struct Case {
    int numJumps;
    float time;
    Vec3 expected;
  };
  // From (0, 0, 0) to (4, 2, 0), power 1, over 1 s: y = 2t + hops of 4u(1 − u).
  const Case cases[] = {
      {1, 0.5f, {2.f, 1.f + 1.f, 0.f}},  // the single hop's peak
      {1, 0.25f, {1.f, 0.5f + 0.75f, 0.f}}, {1, 1.f, {4.f, 2.f, 0.f}},
      {0, 0.5f, {2.f, 2.f, 0.f}},          // fewer than one jump counts as one
      {2, 0.25f, {1.f, 0.5f + 1.f, 0.f}},  // peak of the first of two hops
      {2, 0.5f, {2.f, 1.f, 0.f}},          // between the hops: on the line
  };
  for (const Case& c : cases) {
    // Each case needs the same start, because the previous one left the object somewhere along its
    // arc.
    o->GetTransform().SetPosition(Vec3(0.f));
    tweens.Jump(*o, {4.f, 2.f, 0.f}, 1.f, c.numJumps, 1.f);
    Run(c.time);
    const Vec3 p = o->GetTransform().Position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.numJumps << " jumps at " << c.time;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.numJumps << " jumps at " << c.time;
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
    // Most cases stop before the jump has ended; without this the old jump would move the object
    // together with the next one.
    tweens.KillAll();
  }
}

// The hop is measured in the parent's space. Start and target both have y = 0, so the local y
// halfway is the jump power alone, 1.
TEST_F(TweenTest, LocalJumpUnderAParentLandsOnTheLocalTarget) {
  Object* parent = world.CreateObject("parent");
  parent->GetTransform().SetPosition({10.f, 0.f, 0.f});
  o->SetParent(parent);
  o->GetTransform().SetLocalPosition({2.f, 0.f, 0.f});
  tweens.JumpLocal(*o, Vec3(0.f), 1.f, 1, 0.4f);
  Run(0.2f);
  EXPECT_NEAR(o->GetTransform().LocalPosition().y, 1.f, 1e-5f);
  Run(0.2f);
  // Exact on purpose: the last update must write the target itself and not the arc evaluated near
  // its end. The world x is then the parent's 10.
  EXPECT_EQ(o->GetTransform().LocalPosition(), Vec3(0.f));
  EXPECT_NEAR(o->GetTransform().Position().x, 10.f, 1e-5f);
}

TEST_F(TweenTest, PunchSegmentsAlternateAndDecay) {
  // Vibrato 10 over 0.4 s: 4 segments lasting 1, 2, 3, 4 tenths of the duration, reaching
  // +1, −0.75 (strength 0.75 × elasticity 1), +0.5 and 0.
  tweens.PunchPosition(*o, {1.f, 0.f, 0.f}, 0.4f, 10, 1.f);
  // The segment lengths add up to 1, 3, 6 and 10 tenths of 0.4 s, which gives the times 0.04,
  // 0.12, 0.24 and 0.4. Each pair is the moment a segment ends and the x it has reached.
  const std::array<std::pair<float, float>, 4> ends = {
      {{0.04f, 1.f}, {0.12f, -0.75f}, {0.24f, 0.5f}, {0.4f, 0.f}}};
  float now = 0.f;
  for (const auto& [time, x] : ends) {
    // Steps from one segment end to the next, so every sample falls on a turning point; the looser
    // tolerance allows for the rounding of these summed times.
    Run(time - now);
    now = time;
    EXPECT_NEAR(o->GetTransform().LocalPosition().x, x, 1e-3f) << "at " << time;
  }
  EXPECT_EQ(o->GetTransform().LocalPosition(), Vec3(0.f));
}

TEST_F(TweenTest, PunchBuiltOnceReplaysTheSameMotionOnEachRestart) {
  Transform& tr = o->GetTransform();
  Tween punch = tweens.PunchScale(*o, {0.7f, 0.7f, 0.7f}, 0.3f, 10, 0.f);
  // Without auto-kill off, the first completion would end the tween and leave nothing to restart.
  // Pausing before the first update keeps it from playing when it is built.
  punch.SetAutoKill(false).Pause();
  Run(0.1f, 3);
  EXPECT_EQ(tr.LocalScale(), Vec3(1.f));  // paused from the start

  // Replays the punch and returns the x scale of each frame. 25 frames of 1/60 s are about 0.417
  // s, longer than the 0.3 s punch, so each recording includes the end and some frames after it.
  const auto play = [&] {
    punch.Restart();
    std::vector<float> xs;
    for (int i = 0; i < 25; ++i) {
      tweens.Update(1.f / 60.f);
      xs.push_back(tr.LocalScale().x);
    }
    return xs;
  };
  const std::vector<float> first = play();
  // Kept and finished at the same time: with auto-kill off a completed tween still counts as
  // active.
  EXPECT_TRUE(punch.IsActive());
  EXPECT_TRUE(punch.IsComplete());
  EXPECT_EQ(tr.LocalScale(), Vec3(1.f));
  // The first swing aims at 1 + 0.7 = 1.7. The frames need not hit that peak, so the check asks
  // for a sample above 1.5, enough to show that the punch really moved.
  EXPECT_GT(*std::max_element(first.begin(), first.end()), 1.5f);
  // Float for float the same, which holds only if a restart goes back to the recorded start and
  // carries no error over from the previous play.
  EXPECT_EQ(play(), first);

  // A restart in the middle cuts the punch short and starts over from the first scale.
  punch.Restart();
  Run(1.f / 60.f, 3);
  EXPECT_EQ(play(), first);
}

TEST_F(TweenTest, RotationModes) {
  struct Case {
    RotateMode mode;
    Vec3 target;
    float fraction;
    Vec3 expected;
  };
  // Shortest brings each angle's change into the half turn: 270 becomes −90, and −200 becomes 160,
  // so halfway is 80. Beyond360 takes the numbers as they are: 0.625 of 720 is 450, more than a
  // full turn.
  const Case cases[] = {
      {RotateMode::Shortest, {0.f, 270.f, 0.f}, 0.5f, {0.f, -45.f, 0.f}},  // the short way
      {RotateMode::Shortest, {0.f, 270.f, 0.f}, 1.f, {0.f, -90.f, 0.f}},
      {RotateMode::Shortest, {30.f, -200.f, 90.f}, 0.5f, {15.f, 80.f, 45.f}},
      {RotateMode::Beyond360, {0.f, 270.f, 0.f}, 0.5f, {0.f, 135.f, 0.f}},  // as given
      {RotateMode::Beyond360, {0.f, 720.f, 0.f}, 0.25f, {0.f, 180.f, 0.f}},
      {RotateMode::Beyond360, {0.f, 720.f, 0.f}, 0.625f, {0.f, 450.f, 0.f}},
  };
  for (const Case& c : cases) {
    o->GetTransform().SetLocalEulerAngles(Vec3(0.f));
    tweens.RotateLocal(*o, c.target, 1.f, c.mode).SetEase(Ease::Linear);
    Run(c.fraction);
    // The dot product of two unit quaternions is 1 or −1 when they are the same rotation, as q and
    // −q turn alike; hence the absolute value.
    const float similarity =
        std::fabs(glm::dot(o->GetTransform().LocalRotation(), QuatFromEuler(c.expected)));
    EXPECT_NEAR(similarity, 1.f, 1e-5f) << "target y " << c.target.y << " at " << c.fraction
                                        << " mode " << static_cast<int>(c.mode);
    tweens.KillAll();
  }
}

// Total times are 0.5, 0.75, 1.25 and 2.25 s. The third step crosses a cycle's end and lands a
// quarter into the next, 0.25 × 90 = 22.5; the fourth is a full cycle later and must read the
// same. If a cycle added to the angle where the last one stopped, these would differ.
TEST_F(TweenTest, RestartLoopsOfABeyond360TurnTurnTheSameWayEachCycle) {
  tweens.RotateLocal(*o, {0.f, 90.f, 0.f}, 1.f, RotateMode::Beyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
  // (seconds to advance, y after it): up to 90, back to 0, up again.
  const std::pair<float, float> steps[] = {
      {0.5f, 45.f}, {0.25f, 67.5f}, {0.5f, 22.5f}, {1.f, 22.5f}};
  for (const auto& [seconds, y] : steps) {
    Run(seconds);
    EXPECT_NEAR(o->GetTransform().LocalEulerAngles().y, y, 1e-3f);
  }
}

// Two tweens move the same position on different axes in the same update. Each may write just its
// own component: one that wrote back a whole vector kept from its start would undo the other. The
// z of 3 has no tween and must stay.
TEST_F(TweenTest, AxisTweensLeaveTheOtherComponents) {
  o->GetTransform().SetLocalPosition({1.f, 2.f, 3.f});
  o->GetTransform().SetLocalScale({1.f, 1.f, 1.f});
  tweens.MoveLocalAxis(*o, TweenAxis::Y, 10.f, 1.f);
  tweens.ScaleAxis(*o, TweenAxis::Z, 3.f, 1.f);
  tweens.MoveLocalAxis(*o, TweenAxis::X, -1.f, 1.f);  // another axis at the same time
  Run(1.f);
  EXPECT_EQ(o->GetTransform().LocalPosition(), Vec3(-1.f, 10.f, 3.f));
  EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(1.f, 1.f, 3.f));
}

// The target is in world space while the parent is moved by 5 and scaled by 2, so the object must
// end at the local position (−2, 1, 1.5). Mixing up the two spaces would miss the target.
TEST_F(TweenTest, WorldMoveUnderAParent) {
  Object* parent = world.CreateObject("parent");
  parent->GetTransform().SetPosition({5.f, 0.f, 0.f});
  parent->GetTransform().SetLocalScale(Vec3(2.f));
  o->SetParent(parent, false);
  tweens.Move(*o, {1.f, 2.f, 3.f}, 0.5f);
  Run(0.5f);
  const Vec3 p = o->GetTransform().Position();
  EXPECT_NEAR(glm::length(p - Vec3(1.f, 2.f, 3.f)), 0.f, 1e-5f);
}

TEST_F(TweenTest, IntegerTweenRoundsAndEndsExactlyOnTheTarget) {
  int money = 40;
  std::vector<int> seen;
  Tween t = tweens.Int([&] { return money; },
                       [&](int v) {
                         money = v;
                         seen.push_back(v);
                       },
                       70, 0.7f);
  t.SetEase(Ease::Linear);
  // Half of 0.7 s: 40 + 0.5 × 30 = 55.
  Run(0.35f);
  EXPECT_EQ(money, 55);
  // These four updates bring the total to 0.75 s, past the end. The overshoot must not carry the
  // value beyond 70.
  Run(0.1f, 4);
  // Guards the call to back(), which is undefined on an empty vector.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 70);
  // Rounding may repeat a number but must not step back on the way up.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_FALSE(t.IsActive());

  // A tween to the value it already has still runs its whole duration.
  int same = 100;
  int writes = 0;
  Tween flat = tweens.Int([&] { return same; },
                          [&](int v) {
                            same = v;
                            ++writes;
                          },
                          100, 1.f);
  Run(0.5f);
  EXPECT_TRUE(flat.IsActive());
  Run(0.5f);
  EXPECT_FALSE(flat.IsActive());
  // One write per update, even though the number does not change; a tween without distance is not
  // cut short.
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(same, 100);
}

// With speed-based timing the second number is a speed, and the duration is distance over speed:
// |0 − 1| / 10 = 0.1 s. It can be worked out only once the start value is known, so the test reads
// Duration() after the first update.
TEST_F(TweenTest, SpeedBasedDurationFollowsTheDistanceAtTheStart) {
  value = 1.f;
  bool done = false;
  Tween fade = FloatTo(0.f, 10.f);  // 10 units per second
  fade.SetSpeedBased().OnComplete([&] { done = true; });
  Run(0.05f);
  EXPECT_NEAR(fade.Duration(), 0.1f, 1e-6f);
  Run(0.05f);
  EXPECT_TRUE(done);
  EXPECT_EQ(value, 0.f);
}

// Killing with `complete` false leaves the value where it was, 0.25, and runs just the kill
// callback. With true it first jumps to the end value and runs the completion, then the kill, in
// that order.
TEST_F(TweenTest, KillRunsTheKillCallbackAndCompletesOnlyWhenAsked) {
  for (const bool complete : {false, true}) {
    value = 0.f;
    std::vector<std::string> calls;
    Tween t = FloatTo(1.f, 1.f);
    t.SetEase(Ease::Linear).OnComplete([&] { calls.push_back("complete"); }).OnKill([&] {
      calls.push_back("kill");
    });
    Run(0.25f);
    t.Kill(complete);
    EXPECT_FALSE(t.IsActive());
    if (complete) {
      EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
      EXPECT_EQ(value, 1.f);
    } else {
      EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
      EXPECT_NEAR(value, 0.25f, 1e-6f);
    }
    // More than the rest of the duration passes, so a tween that had survived the kill would add a
    // call here.
    Run(1.f);
    EXPECT_EQ(calls.size(), complete ? 2u : 1u);  // nothing more after the kill
  }
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatObjectsTweens) {
  Object* other = world.CreateObject("other");
  int completions = 0;
  int kills = 0;
  tweens.MoveLocal(*o, {1.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
  tweens.Scale(*o, Vec3(2.f), 1.f).OnKill([&] { ++kills; });
  // A plain float tween has no object of its own; SetTarget ties it to `o`, which makes it the
  // third tween that the kill by object finds.
  tweens.Float([this] { return value; }, [this](float v) { value = v; }, 1.f, 1.f).SetTarget(o);
  tweens.MoveLocal(*other, {1.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
  Run(0.5f);
  const Vec3 held = o->GetTransform().LocalPosition();
  EXPECT_TRUE(tweens.IsTweening(*o));
  // Returns how many tweens were killed: the move, the scale and the tied float. The kill count
  // below is 1 because the scale alone carries a kill callback.
  EXPECT_EQ(tweens.Kill(*o), 3);
  EXPECT_FALSE(tweens.IsTweening(*o));
  EXPECT_EQ(kills, 1);
  Run(0.5f);
  EXPECT_EQ(o->GetTransform().LocalPosition(), held);
  EXPECT_EQ(other->GetTransform().LocalPosition(), Vec3(1.f, 0.f, 0.f));
  EXPECT_EQ(completions, 1);  // only the other object's tween
}

// Killing by object finds that object's tweens through a list kept per handle slot; what it
// kills, and the order of the kill callbacks (creation order), must not depend on that list.
TEST_F(TweenTest, KillByTargetFollowsRetargetingAndKillsInCreationOrder) {
  Object* other = world.CreateObject("other");
  std::vector<std::string> kills;
  // Makes a kill callback that appends its name, so `kills` shows both which tweens ended and in
  // what order.
  const auto note = [&kills](const char* name) {
    return [&kills, name] { kills.push_back(name); };
  };
  // Made first, given the object last: the per-object list holds it after the others.
  Tween fade = FloatTo(1.f, 1.f);
  fade.SetTarget(other).OnKill(note("fade"));
  tweens.MoveLocal(*o, Vec3(1.f), 1.f).OnKill(note("move"));
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.Scale(*o, Vec3(2.f), 1.f)).Append(tweens.Scale(*o, Vec3(3.f), 1.f));
  s.OnKill(note("sequence"));
  tweens.MoveLocal(*other, Vec3(1.f), 1.f).OnKill(note("other move"));
  // Changing the target must take the tween off `other` and put it on `o`; otherwise the kill
  // below would return 2 here, and later 2 for `other`.
  fade.SetTarget(o);
  Run(0.1f);
  EXPECT_TRUE(tweens.IsTweening(*other));
  EXPECT_EQ(tweens.Kill(*o), 3);  // the sequence counts once, for both of its children
  EXPECT_EQ(kills, (std::vector<std::string>{"fade", "move", "sequence"}));
  EXPECT_FALSE(tweens.IsTweening(*o));
  // Nothing is left to find, so a second kill is harmless and returns 0.
  EXPECT_EQ(tweens.Kill(*o), 0);
  // Moved away from `other`: only the move is left there.
  fade = FloatTo(1.f, 1.f);
  // A null target unties the tween from objects, so killing by `other` passes it over.
  fade.SetTarget(other).SetTarget(nullptr);
  EXPECT_EQ(tweens.Kill(*other), 1);
  EXPECT_TRUE(fade.IsActive());
  Run(0.1f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, KillByTargetIgnoresTheTweensOfAnEarlierObjectInTheSameSlot) {
  // Handle slots are reused: the object made after `o` is removed takes its slot, while the
  // records of o's tweens wait for the next update to end silently.
  int oldKills = 0;
  tweens.MoveLocal(*o, Vec3(1.f), 1.f).OnKill([&] { ++oldKills; });
  // Copied before the object goes, as `o` must not be read once it has been destroyed.
  const HandleId oldId = o->Id();
  world.DestroyImmediate(o);
  Object* next = world.CreateObject("next");
  // Asserted because the rest proves nothing about reuse unless both objects share a slot.
  ASSERT_EQ(next->Id().index, oldId.index);
  int newKills = 0;
  tweens.MoveLocal(*next, Vec3(2.f), 1.f).OnKill([&] { ++newKills; });
  EXPECT_TRUE(tweens.IsTweening(*next));
  // A kill callback may kill by object in turn.
  Object* third = world.CreateObject("third");
  tweens.Scale(*third, Vec3(2.f), 1.f);
  tweens.Scale(*next, Vec3(2.f), 1.f).OnKill([&] { EXPECT_EQ(tweens.Kill(*third), 1); });
  // Counts the move and the scale of `next` only: neither the old object's tween in the same slot
  // nor the tween of `third`, killed from inside the callback, is added.
  EXPECT_EQ(tweens.Kill(*next), 2);
  EXPECT_EQ(newKills, 1);
  EXPECT_FALSE(tweens.IsTweening(*third));
  Run(0.1f);
  // The update has cleared the old record by now, without running its kill callback.
  EXPECT_EQ(oldKills, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  // The move was killed before its first update, so it never wrote a position.
  EXPECT_EQ(next->GetTransform().LocalPosition(), Vec3(0.f));
}

TEST_F(TweenTest, CompleteByTagRunsCompletionOfThoseTweensOnly) {
  // Fades sharing a tag, the way the sound players restart: completing them lands each on its
  // end value, runs its update and completion, and leaves other tweens alone.
  std::array<float, 3> volumes = {1.f, 0.5f, 0.8f};
  std::vector<int> completed;
  for (int i = 0; i < 3; ++i) {
    tweens
        .Float([&volumes, i] { return volumes[i]; }, [&volumes, i](float v) { volumes[i] = v; },
               0.f, 10.f)
        .SetSpeedBased()
        .SetId("VolumeDown")
        .OnComplete([&completed, i] { completed.push_back(i); });
  }
  Tween other = FloatTo(1.f, 1.f);
  other.SetId("Other");
  // At 10 units per second the fades last 0.1, 0.05 and 0.08 s, so all three are still under way
  // after this step.
  Run(0.01f);
  EXPECT_EQ(tweens.Complete("VolumeDown"), 3);
  EXPECT_EQ(volumes, (std::array<float, 3>{0.f, 0.f, 0.f}));
  // Callbacks run in the order in which the tweens were made.
  EXPECT_EQ(completed, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  EXPECT_TRUE(other.IsActive());
  // The completed fades no longer answer to their tag.
  EXPECT_EQ(tweens.Complete("VolumeDown"), 0);

  // A tween still waiting for its start completes from the value it then reads.
  value = 3.f;
  Tween waiting = FloatTo(5.f, 1.f);
  waiting.SetDelay(2.f).SetId("Later");
  // The 2 s delay is skipped as well, and the value goes straight to 5.
  EXPECT_EQ(tweens.Complete("Later"), 1);
  EXPECT_EQ(value, 5.f);
  // Endless loops have no end to jump to.
  Tween endless = FloatTo(1.f, 1.f);
  endless.SetLoops(-1).SetId("Endless");
  EXPECT_EQ(tweens.Complete("Endless"), 0);
  EXPECT_TRUE(endless.IsActive());
}

// One counter serves the update, completion and kill callbacks, so a total that stays at 2 rules
// out all three after the object is gone. The float tween has no object to write to, but it must
// stop as well since its target is `o`.
TEST_F(TweenTest, AGoneTargetIsKilledSilently) {
  int calls = 0;
  int writes = 0;
  tweens.MoveLocal(*o, {1.f, 0.f, 0.f}, 1.f)
      .OnUpdate([&] { ++calls; })
      .OnComplete([&] { ++calls; })
      .OnKill([&] { ++calls; });
  tweens.Float([] { return 0.f; }, [&](float) { ++writes; }, 1.f, 1.f).SetTarget(o);
  world.Step(0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(writes, 1);
  world.Destroy(o);
  world.Step(0.1f);  // still there during this frame; removed at its end
  EXPECT_EQ(calls, 2);
  world.Step(0.1f);
  world.Step(0.1f);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillStartAndCompleteTweensDuringTheUpdate) {
  std::vector<std::string> calls;
  // Declared ahead of `a`, because the completion callback of `a` uses both through references and
  // `later` is assigned after that callback is set.
  Tween later;
  Tween made;
  Tween a = FloatTo(1.f, 0.5f);
  a.OnComplete([&] {
    calls.push_back("a complete");
    later.Kill();  // later in the list: must not update this frame
    made =
        tweens.Float([] { return 0.f; }, [&](float) { calls.push_back("made update"); }, 1.f, 1.f);
  });
  later = FloatTo(1.f, 1.f);
  later.OnUpdate([&] { calls.push_back("later update"); }).OnKill([&] {
    calls.push_back("later kill");
  });
  Tween self = FloatTo(1.f, 1.f);
  self.OnUpdate([&] {
    calls.push_back("self update");
    self.Kill();
  });
  self.OnComplete([&] { calls.push_back("self complete"); });

  // `a` has no update callback, and so leaves no line here. `self` kills itself in its first
  // update, and neither its completion nor another update may follow.
  Run(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"later update", "self update"}));
  calls.clear();
  Run(0.25f);  // a completes: kills `later` and makes a tween that waits for the next update
  EXPECT_EQ(calls, (std::vector<std::string>{"a complete", "later kill"}));
  EXPECT_TRUE(made.IsActive());
  calls.clear();
  Run(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"made update"}));
  EXPECT_FALSE(self.IsActive());
}

// The completion is asked for while the tween is in the middle of its own update. Afterwards that
// update must notice that the tween has ended: one completion, one kill, and the end value kept.
TEST_F(TweenTest, ACallbackCompletingItsOwnTweenEndsItOnce) {
  int completions = 0;
  int kills = 0;
  Tween t = FloatTo(1.f, 1.f);
  t.OnUpdate([&] { t.Complete(); }).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
  Run(0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(value, 1.f);
}

TEST_F(TweenTest, HandleGoesInertWhenItsRecordIsReused) {
  Tween old = FloatTo(1.f, 1.f);
  old.Kill();
  Run(0.f);  // the record returns to the pool
  float other = 0.f;
  Tween fresh = tweens.Float([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f);
  // The handles must differ even if the new tween sits in the record that the old one used.
  EXPECT_NE(old, fresh);
  EXPECT_FALSE(old.IsActive());
  // All five calls through the old handle must do nothing. Reaching the new tween, they would stop
  // it, change its curve, make it endless or end it, and the checks below would fail.
  old.Pause();
  old.SetEase(Ease::InBack, 5.f);
  old.SetLoops(-1);
  old.Kill(true);
  old.Complete();
  EXPECT_TRUE(fresh.IsActive());
  Run(0.5f);
  EXPECT_NEAR(other, 0.75f, 1e-6f);  // still out-quad, still running
  Run(0.5f);
  EXPECT_FALSE(fresh.IsActive());
  // A handle that was never given a tween can be asked too and is simply inactive.
  EXPECT_EQ(Tween().IsActive(), false);
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenForRestart) {
  int completions = 0;
  Tween t = FloatTo(1.f, 0.5f);
  t.SetAutoKill(false).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Run(0.5f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  value = 0.5f;  // the start value read at the first start is kept
  t.Restart();
  // Restart writes the kept start value at once, without waiting for an update, and does not take
  // the 0.5 set above as a new start.
  EXPECT_EQ(value, 0.f);
  Run(0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-6f);
  t.SetDelay(0.5f);  // a running tween does not stop for it; the next restart waits
  Run(0.25f);
  // The second run lasted 0.25 + 0.25 s as before, so the delay set halfway did not lengthen it.
  EXPECT_EQ(completions, 2);
  t.Restart();
  // This step is used up by the delay exactly, and the value still stands at the start; the next
  // 0.25 s are half of the tween.
  Run(0.5f);
  EXPECT_EQ(value, 0.f);
  Run(0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-6f);
}

TEST_F(TweenTest, SteadyStateReusesRecordsAndKeepsSmallCallbacksInline) {
  tweens.Reserve(300);
  // Read after reserving, as the mark to compare with. The three rounds make 900 tweens, but at
  // most 300 live at once, so finished records have to be reused for the capacity to stay the
  // same.
  const size_t capacity = tweens.Capacity();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      // Three captured values: small enough to stay inside the tween record.
      tweens.MoveLocal(*o, Vec3(1.f), 0.1f).OnComplete([this, i, round] {
        value += static_cast<float>(i + round);
      });
    }
    Run(0.1f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
  }
  EXPECT_EQ(tweens.Capacity(), capacity);
}

// ---- sequences ----

TEST_F(TweenTest, SequencePlacesAppendJoinIntervalAndCallback) {
  Transform& tr = o->GetTransform();
  std::vector<float> callbackAt;
  float now = 0.f;
  int completions = 0;
  // The timeline: the first move from 0 to 1 s, the scale joined to it from 0 to 0.5 s, a gap
  // until 1.5 s, the callback there, and the second move from 1.5 to 2.5 s. That gives the
  // duration of 2.5 s.
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.MoveLocal(*o, {1.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear))
      .Join(tweens.Scale(*o, Vec3(2.f), 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { callbackAt.push_back(now); })
      .Append(tweens.MoveLocal(*o, {1.f, 1.f, 0.f}, 1.f).SetEase(Ease::Linear));
  s.OnComplete([&] { ++completions; });
  EXPECT_EQ(tweens.ActiveCount(), 1u);  // the sequence holds the rest
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  // Advances `now` before the update, so the callback records the time at the end of the step in
  // which it ran.
  const auto step = [&](float seconds) {
    now += seconds;
    tweens.Update(seconds);
  };
  step(0.5f);
  EXPECT_NEAR(tr.LocalPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(tr.LocalScale().x, 2.f, 1e-5f);
  // Now at 1.25 s, inside the gap: the first move has ended and the callback is not due yet.
  step(0.75f);
  EXPECT_EQ(tr.LocalPosition(), Vec3(1.f, 0.f, 0.f));
  EXPECT_TRUE(callbackAt.empty());
  step(0.25f);
  EXPECT_EQ(callbackAt, (std::vector<float>{1.5f}));
  step(0.5f);  // the last move starts from where the first one left the object
  EXPECT_NEAR(tr.LocalPosition().y, 0.5f, 1e-5f);
  EXPECT_NEAR(tr.LocalPosition().x, 1.f, 1e-5f);
  step(0.5f);
  EXPECT_EQ(tr.LocalPosition(), Vec3(1.f, 1.f, 0.f));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(callbackAt.size(), 1u);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceLoops) {
  struct Case {
    LoopType type;
    float afterTwoCycles;  // x after 2 s of two 1-second cycles
    float inSecondCycle;   // x at 1.25 s
  };
  const Case cases[] = {{LoopType::Restart, 1.f, 0.25f}, {LoopType::Yoyo, 0.f, 0.75f}};
  for (const Case& c : cases) {
    Transform& tr = o->GetTransform();
    // Back to the origin, since the first case ends at x = 1 and the move takes its start from the
    // object.
    tr.SetLocalPosition(Vec3(0.f));
    int callbacks = 0;
    Sequence s = tweens.CreateSequence();
    s.AppendCallback([&] {
       ++callbacks;
     }).Append(tweens.MoveLocal(*o, {1.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear));
    s.SetLoops(2, c.type);
    Run(0.5f);
    EXPECT_NEAR(tr.LocalPosition().x, 0.5f, 1e-5f);
    // At 1.25 s the step has crossed from the first cycle into the second: restart is a quarter of
    // the way out, yoyo a quarter of the way back.
    Run(0.75f);
    EXPECT_NEAR(tr.LocalPosition().x, c.inSecondCycle, 1e-5f) << static_cast<int>(c.type);
    Run(0.75f);
    EXPECT_NEAR(tr.LocalPosition().x, c.afterTwoCycles, 1e-5f) << static_cast<int>(c.type);
    // Restart passes the callback once per cycle; yoyo only on its forward cycle.
    EXPECT_EQ(callbacks, c.type == LoopType::Restart ? 2 : 1);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(TweenTest, KillingAnObjectKillsTheSequenceThatMovesIt) {
  Object* other = world.CreateObject("other");
  std::vector<std::string> calls;
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.MoveLocal(*other, Vec3(1.f), 0.5f))
      .Append(tweens.MoveLocal(*o, Vec3(1.f), 0.5f).OnKill([&] { calls.push_back("child kill"); }))
      .AppendCallback([&] { calls.push_back("callback"); });
  s.OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
  Run(0.25f);
  // `o` is moved by the second child, which has not started at 0.25 s, yet the whole sequence goes
  // and counts as one. The child's kill callback runs before the sequence's own.
  EXPECT_EQ(tweens.Kill(*o), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"child kill", "kill"}));
  // Long enough for the rest of the sequence to have played; neither the callback nor the
  // completion may appear.
  Run(1.f);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CompletingASequenceRunsWhatIsLeftInOrder) {
  std::vector<std::string> calls;
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.MoveLocal(*o, {1.f, 0.f, 0.f}, 1.f).OnComplete([&] { calls.push_back("move"); }))
      .AppendCallback([&] { calls.push_back("callback"); })
      .Append(tweens.Scale(*o, Vec3(3.f), 1.f));
  s.OnComplete([&] { calls.push_back("complete"); });
  Run(0.5f);
  // Called halfway through the move. The move jumps to its end, the callback runs, and the scale,
  // which had not begun, goes straight to 3 before the sequence reports its own completion.
  s.Complete();
  EXPECT_EQ(calls, (std::vector<std::string>{"move", "callback", "complete"}));
  EXPECT_EQ(o->GetTransform().LocalPosition(), Vec3(1.f, 0.f, 0.f));
  EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(3.f));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceRefusesWhatItCannotHold) {
  LogCapture log;
  Sequence s = tweens.CreateSequence();
  s.Append(FloatTo(1.f, 1.f));
  Tween running = FloatTo(1.f, 1.f);
  Run(0.1f);  // `running` and the sequence have started
  s.Append(tweens.Scale(*o, Vec3(2.f), 1.f));
  Tween endless = FloatTo(1.f, 1.f);
  endless.SetLoops(-1);
  Sequence fresh = tweens.CreateSequence();
  fresh.Append(endless).Append(running).Append(tweens.CreateSequence());
  // The four refusals are the scale offered to the started `s`, then the endless tween, the tween
  // already running and the nested sequence offered to `fresh`.
  EXPECT_EQ(log.Count("Sequence: tween not placed"), 4u);
  EXPECT_NEAR(fresh.Duration(), 0.f, 1e-6f);
  EXPECT_TRUE(endless.IsActive());
  Run(0.1f);
  // A refused tween is not lost: the scale keeps running by itself, and a tenth of an out-quad is
  // 1 − 0.9² = 0.19 of the way from 1 to 2.
  EXPECT_NEAR(o->GetTransform().LocalScale().x, 1.f + 0.19f, 1e-5f);  // runs on its own
}

TEST_F(TweenTest, ASequenceChildWhoseObjectIsGoneEndsTheSequenceSilently) {
  Object* other = world.CreateObject("other");
  int calls = 0;
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.MoveLocal(*other, Vec3(1.f), 0.5f))
      .Append(tweens.MoveLocal(*o, Vec3(1.f), 0.5f))
      .AppendCallback([&] { ++calls; });
  s.OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
  world.Step(0.25f);
  world.Destroy(o);
  // A step of no length: it lets the frame end, so that the object is removed, without moving the
  // sequence on.
  world.Step(0.f);
  // Would bring the sequence to 0.75 s, into the child whose object is gone. The sequence ends
  // there with none of its three callbacks run.
  world.Step(0.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s.IsActive());
}

// ---- small-buffer callables ----

TEST(TweenInplaceFunctionTest, SmallCallablesStayInlineAndBigOnesStillWork) {
  int a = 1, b = 2, c = 3;
  InplaceFunction<int()> small = [&a, &b, &c] { return a + b + c; };
  EXPECT_TRUE(small.IsInline());
  EXPECT_EQ(small(), 6);

  // Twelve doubles, 96 bytes where a double takes 8, captured by value: too big for the inline
  // buffer, so the callable has to be stored outside it.
  std::array<double, 12> big{};
  big[11] = 4.5;
  InplaceFunction<double(double)> heap = [big](double x) { return big[11] * x; };
  EXPECT_FALSE(heap.IsInline());
  InplaceFunction<double(double)> moved = std::move(heap);
  // Moving hands the callable over and leaves the source empty, so it tests as false and must not
  // be called.
  EXPECT_FALSE(static_cast<bool>(heap));  // NOLINT: checking the moved-from state
  EXPECT_DOUBLE_EQ(moved(2.0), 9.0);

  InplaceFunction<void()> empty = nullptr;
  EXPECT_FALSE(static_cast<bool>(empty));
}

TEST(TweenInplaceFunctionTest, DestroysWhatItHoldsOnceWhenResetOrMoved) {
  auto counter = std::make_shared<int>(0);
  {
    InplaceFunction<void()> f = [counter] { ++*counter; };
    // One owner is the test's own pointer, the other the copy captured in the callable.
    EXPECT_EQ(counter.use_count(), 2);
    InplaceFunction<void()> g = std::move(f);
    // Still two: the move neither copied the capture nor left one behind in `f`.
    EXPECT_EQ(counter.use_count(), 2);
    g();
    // Assigning null destroys the held callable at once, not when `g` goes out of scope.
    g = nullptr;
    EXPECT_EQ(counter.use_count(), 1);
    g = [counter] { *counter += 10; };
    g();
  }
  // The second callable was released by the end of the scope. The total is 1 from the first call
  // plus 10 from the second.
  EXPECT_EQ(counter.use_count(), 1);
  EXPECT_EQ(*counter, 11);
}

}  // namespace
}  // namespace engine
