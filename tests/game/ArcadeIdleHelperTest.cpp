// The motion library: organised jumps into a pivot's grid, free jumps, the endings that shrink
// items away (into their pool or not), items killed in flight, and the payment count-up.
#include "game/kit/ArcadeIdleHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/World.h>

#include "game/GameSetup.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "support/ExpectVec.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::ArcadeIdleHelper;
using Tillwork::JumpOrganizedData;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;
constexpr float kFrame = 1.f / 60.f;  // seconds

// A pod pool, and a pile pivot at (2, 0, 1) turned 90° about y with a 2 × 3 grid.
class ArcadeIdleHelperTest : public ::testing::Test {
 protected:
  // The scene is made active before the pivot and the target are created. The pod's scale of 0.5
  // is deliberately not 1, so an item restored to its template's scale can be told from one merely
  // reset to 1.
  ArcadeIdleHelperTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    pool = &world.Assets().Add<PickablePoolerSO>("Pods");
    pool->_behaviour = engine::TemplateRef(&world.Assets().AddTemplate(
        "Pod",
        engine::Json::parse(
            R"({"name": "Pod", "scale": [0.5, 0.5, 0.5], "components": [{"type": "Pickable"}]})")));
    pool->_maxSize = 4;
    pivot = world.CreateObject("Pivot");
    pivot->GetTransform().SetPosition({2, 0, 1});
    pivot->GetTransform().SetEulerAngles({0, 90, 0});
    target = world.CreateObject("Target");
    target->GetTransform().SetPosition({-3, 1, 4});
    grid.RowCount = 2;
    grid.ColumnCount = 3;
    grid.HeightCount = 2;
    grid.HeightOffset = 0.5f;
    grid.RowColumnOffset = 0.4f;
  }
  // Advances the world in whole frames: 0.35 s is 21 steps. Rounding matters because the float
  // quotient can fall just short of a whole number, and truncating it would lose a frame.
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) world.Step(kFrame);
  }
  JumpOrganizedData Organized(Pickable* item, int index, float duration) const {
    return JumpOrganizedData{&item->GetObject(), pivot, grid, index, duration};
  }
  // Both halves are needed: an ending without a pool also deactivates its item but leaves it out
  // of the queue.
  [[nodiscard]] bool Idle(const Pickable* p) const {
    return !p->GetObject().ActiveSelf() && pool->pooledObjectQueue.Contains(p);
  }

  // The pool, the pivot and the target are created in this world, so the pointers below are good
  // only as long as it lives.
  engine::World world;
  PickablePoolerSO* pool = nullptr;
  Object* pivot = nullptr;
  Object* target = nullptr;
  Tillwork::RowColumnHeight grid;
};

TEST_F(ArcadeIdleHelperTest, AnOrganisedJumpLandsInItsCellTurnedAroundWithoutAParent) {
  Pickable* a = pool->TakeFromPool();
  Pickable* b = pool->TakeFromPool();
  int turned = 0;
  ArcadeIdleHelper::JumpOrganized(Organized(a, 4, 0.3f));
  ArcadeIdleHelper::JumpOrganized(Organized(b, 0, 0.3f), [&] { ++turned; });
  // 12 frames of an 18-frame flight: the callback must not have run yet, and the item must be
  // above the ground.
  Seconds(0.2f);
  EXPECT_EQ(turned, 0);
  EXPECT_GT(a->GetTransform().Position().y, 0.1f) << "in the air";
  Seconds(0.15f);
  EXPECT_EQ(turned, 1);
  // Index 4 is column 1, row 1: (0.4, 0, 0.4) in the pivot's space, which the pivot's quarter
  // turn about y takes to (0.4, 0, -0.4) from (2, 0, 1).
  ExpectVec(a->GetTransform().Position(), Vec3(2.4f, 0, 0.6f), 1e-4f, "index 4");
  ExpectVec(b->GetTransform().Position(), Vec3(2, 0, 1), 1e-4f, "index 0 is the pivot");
  EXPECT_NEAR(a->GetTransform().LocalEulerAngles().y, 180.f, 0.01f);
  EXPECT_EQ(a->GetObject().Parent(), nullptr);
  // Leaves time for the squash after the landing to run out too. Only then can the object be free
  // of tweens, and the callback must still have run just once.
  Seconds(0.5f);
  EXPECT_EQ(turned, 1);
  EXPECT_FALSE(world.Tweens().IsTweening(a->GetObject()));
}

TEST_F(ArcadeIdleHelperTest, APrePositionedJumpWaitsAtItsStartThenGoesToTheCellOfTheCall) {
  Pickable* item = pool->TakeFromPool();
  Object* outlet = world.CreateObject("Outlet");
  outlet->GetTransform().SetPosition({5, 1, 5});
  // Index 3 is column 0, row 1: (0, 0, 0.4) in the pivot's space, (0.4, 0, 0) turned.
  const Vec3 cell{2.4f, 0, 1};
  ArcadeIdleHelper::JumpOrganizedPrePositionSet(Organized(item, 3, 0.25f), outlet->GetTransform());
  // Checked before any frame has run: the call itself puts the item at the outlet.
  EXPECT_EQ(item->GetTransform().Position(), Vec3(5, 1, 5));
  pivot->GetTransform().SetPosition({9, 9, 9});  // the cell was fixed by the call
  // Still waiting at 0.45 s and in its cell by 0.85 s: with a flight of 0.25 s, the wait must end
  // between 0.45 s and 0.6 s.
  Seconds(0.45f);
  EXPECT_EQ(item->GetTransform().Position(), Vec3(5, 1, 5));
  Seconds(0.4f);
  ExpectVec(item->GetTransform().Position(), cell, 1e-4f);
  EXPECT_NEAR(item->GetTransform().LocalEulerAngles().y, 180.f, 0.01f);

  // Released during the wait, it still jumps when the wait ends.
  Pickable* other = pool->TakeFromPool();
  // Index 0 is the pivot's own position, which is (9, 9, 9) since the move above, so that is where
  // this one must land.
  ArcadeIdleHelper::JumpOrganizedPrePositionSet(Organized(other, 0, 0.25f), outlet->GetTransform());
  Seconds(0.2f);
  // 0.2 s is well inside the wait, so the release comes before the flight has begun.
  other->ReleasePool();
  Seconds(0.65f);
  ExpectVec(other->GetTransform().Position(), Vec3(9, 9, 9), 1e-4f);
}

TEST_F(ArcadeIdleHelperTest, FreeJumpsGoWhereTheTargetWasWhenCalled) {
  Pickable* a = pool->TakeFromPool();
  Pickable* b = pool->TakeFromPool();
  int completed = 0;
  // Called without the optional arguments, this jump lasts 1 s; the second one is given 0.3 s, so
  // the two end at clearly different times.
  const engine::Tween jump = ArcadeIdleHelper::Jump(a->GetTransform(), target->GetTransform());
  EXPECT_FLOAT_EQ(jump.Duration(), 1.f);
  ArcadeIdleHelper::Jump(b->GetTransform(), target->GetTransform(), 2.f, 3, 0.3f,
                         [&] { ++completed; });
  // Moved after both calls but before either landing. Both items must still arrive at the old
  // place, (-3, 1, 4).
  target->GetTransform().SetPosition({0, 0, -8});
  Seconds(0.35f);
  EXPECT_EQ(completed, 1);
  ExpectVec(b->GetTransform().Position(), Vec3(-3, 1, 4), 1e-4f, "short jump");
  // At 0.35 s the default jump is about a third done; at 1.05 s it is over, and the handle can
  // still be asked.
  EXPECT_TRUE(jump.IsActive());
  Seconds(0.7f);
  EXPECT_FALSE(jump.IsActive());
  ExpectVec(a->GetTransform().Position(), Vec3(-3, 1, 4), 1e-4f, "default jump");
}

TEST_F(ArcadeIdleHelperTest, TheEndingsShrinkItemsAwayAndThePoolOnesComeBackAtFullScale) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. Endings that stay in
    // place ignore the target.
    void (*start)(Pickable&, Object& target);
    float seconds;  // until the ending is over
    bool toPool;    // else only deactivated
    bool reachesTarget;
  };
  // The times add up: an ending in place has 0.25 s to shrink, and one that travels first has its
  // 0.3 s flight plus the same 0.25 s, which makes 0.55 s.
  const Case cases[] = {
      {"DisappearSlowly",
       [](Pickable& p, Object&) { ArcadeIdleHelper::DisappearSlowly(p.GetTransform()); }, 0.25f,
       false, false},
      {"DisappearSlowlyToPool",
       [](Pickable& p, Object&) { ArcadeIdleHelper::DisappearSlowlyToPool(p); }, 0.25f, true,
       false},
      {"JumpToDisappearSlowly",
       [](Pickable& p, Object& t) {
         ArcadeIdleHelper::JumpToDisappearSlowly(p.GetTransform(), t.GetTransform(), 1.f, 1, 0.3f);
       },
       0.55f, false, true},
      {"JumpToDisappearIntoPool",
       [](Pickable& p, Object& t) {
         ArcadeIdleHelper::JumpToDisappearIntoPool(p, t.GetTransform(), 1.f, 2, 0.3f);
       },
       0.55f, true, true},
      {"MoveThenDissappearSlowlyToPool",
       [](Pickable& p, Object& t) {
         ArcadeIdleHelper::MoveThenDissappearSlowlyToPool(p, t.GetTransform(), 0.3f);
       },
       0.55f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pickable* item = pool->TakeFromPool();
    // Starts away from the target, so ending up at (-3, 1, 4) can only be the work of the ending.
    item->GetTransform().SetPosition({0, 0, 0});
    c.start(*item, *target);
    // Stops 6 frames before the end, then runs those 6, so an ending that finishes much too early
    // fails as surely as one that is late.
    Seconds(c.seconds - 0.1f);
    EXPECT_TRUE(item->GetObject().ActiveSelf()) << "still on its way";
    Seconds(0.1f);
    EXPECT_FALSE(item->GetObject().ActiveSelf());
    EXPECT_EQ(Idle(item), c.toPool);
    if (c.reachesTarget) ExpectVec(item->GetTransform().Position(), Vec3(-3, 1, 4), 1e-4f);
    if (c.toPool) {
      // Getting the same item back shows that it was really queued. It also takes it out again, so
      // the next case does not start with this case's pod.
      EXPECT_EQ(pool->TakeFromPool(), item);
      EXPECT_EQ(item->GetTransform().LocalScale(), Vec3(0.5f)) << "back at full scale";
    } else {
      // Nothing restores the scale of an item that was only deactivated; it keeps a tiny scale
      // that is still above zero.
      EXPECT_LT(item->GetTransform().LocalScale().x, 1e-30f) << "shrunk to nearly nothing";
      EXPECT_GT(item->GetTransform().LocalScale().x, 0.f);
    }
  }
}

TEST_F(ArcadeIdleHelperTest, SetParentAndJumpSinksIntoItsNewParent) {
  Pickable* item = pool->TakeFromPool();
  item->GetTransform().SetPosition({1, 0, 0});
  int jumped = 0;
  ArcadeIdleHelper::SetParentAndJump(item->GetTransform(), target->GetTransform(),
                                     [&] { ++jumped; });
  EXPECT_EQ(item->GetObject().Parent(), target);
  // The target stands at (-3, 1, 4), unturned, so keeping the world position means a local
  // position of (4, -1, -4) at first. The jump then brings that to zero.
  ExpectVec(item->GetTransform().Position(), Vec3(1, 0, 0), 1e-4f, "world position kept");
  // No callback at 0.35 s and one by 0.45 s: the default duration lies between the two.
  Seconds(0.35f);
  EXPECT_EQ(jumped, 0);
  EXPECT_TRUE(item->GetObject().ActiveSelf());
  Seconds(0.1f);
  EXPECT_EQ(jumped, 1);
  ExpectVec(item->GetTransform().LocalPosition(), Vec3(0.f), 1e-5f);
  EXPECT_FLOAT_EQ(item->GetTransform().LocalScale().x, 0.00001f);
  EXPECT_FALSE(item->GetObject().ActiveSelf());

  Pickable* quiet = pool->TakeFromPool();  // no callback at all
  ArcadeIdleHelper::SetParentAndJump(quiet->GetTransform(), target->GetTransform());
  Seconds(0.45f);
  EXPECT_FALSE(quiet->GetObject().ActiveSelf());
}

TEST_F(ArcadeIdleHelperTest, ShowSlowlyGrowsToTheGivenScale) {
  Pickable* item = pool->TakeFromPool();
  item->GetTransform().SetLocalScale(Vec3(0.f));
  // Starts from zero scale, so the growth seen halfway, at 0.25 of 0.5 s, comes from this call.
  ArcadeIdleHelper::ShowSlowly(item->GetTransform(), Vec3(2, 1, 2), 0.5f);
  Seconds(0.25f);
  EXPECT_GT(item->GetTransform().LocalScale().x, 0.5f);
  EXPECT_LT(item->GetTransform().LocalScale().x, 2.f);
  Seconds(0.3f);
  // Compared exactly: once its time is up, the tween must leave the given scale itself and not a
  // value close to it.
  EXPECT_EQ(item->GetTransform().LocalScale(), Vec3(2, 1, 2));
}

TEST_F(ArcadeIdleHelperTest, AnItemKilledInFlightIsNeitherStackedNorReleased) {
  struct Case {
    const char* name;
    bool byRelease;  // ReleasePool; else Clear
  };
  for (const Case c : {Case{"cleared", false}, Case{"released", true}}) {
    SCOPED_TRACE(c.name);
    Pickable* stacked = pool->TakeFromPool();
    Pickable* vanishing = pool->TakeFromPool();
    stacked->GetTransform().SetPosition({0, 0, 0});
    int landed = 0;
    // Both flights take 0.4 s and are stopped at 0.2 s, before the landing callback or the
    // shrinking could begin. That is why the scale is expected to be untouched later.
    ArcadeIdleHelper::JumpOrganized(Organized(stacked, 5, 0.4f), [&] { ++landed; });
    ArcadeIdleHelper::JumpToDisappearIntoPool(*vanishing, target->GetTransform(), 1.f, 1, 0.4f);
    Seconds(0.2f);
    const Vec3 midway = stacked->GetTransform().Position();
    for (Pickable* p : {stacked, vanishing}) {
      if (c.byRelease)
        p->ReleasePool();
      else
        ArcadeIdleHelper::Clear(p->GetTransform());
    }
    // Far beyond the 0.4 s the flights would have taken, so a tween that survived would have
    // landed, shrunk or released its item by now.
    Seconds(1.f);
    EXPECT_EQ(landed, 0);
    EXPECT_EQ(stacked->GetTransform().Position(), midway) << "no tween moves it any more";
    EXPECT_FALSE(world.Tweens().IsTweening(vanishing->GetObject()));
    // Cleared items stay out, active and full size; released ones wait in the pool once.
    EXPECT_EQ(vanishing->GetObject().ActiveSelf(), !c.byRelease);
    EXPECT_EQ(vanishing->GetTransform().LocalScale(), Vec3(0.5f));
    EXPECT_EQ(Idle(vanishing), c.byRelease);
    // Two items released once each give 2; an ending that still ran and released its item again
    // could show up here as a higher count.
    EXPECT_EQ(pool->pooledObjectQueue.Count(), c.byRelease ? 2u : 0u);
    // Empties the pool so that no pod of this round is handed out later. Taking a pod is what
    // lowers the count; after the cleared round it is already 0 and the loop does not run.
    pool->pooledObjectQueue.DropGone();
    while (pool->pooledObjectQueue.Count() > 0) world.Destroy(&pool->TakeFromPool()->GetObject());
  }
}

TEST_F(ArcadeIdleHelperTest, SpendingCountsUpToWhatTheCarrierCanPayOverItsShareOfTheTime) {
  struct Case {
    int required, collected, available;
    // The smaller of the price and what is paid plus what is held: 40 + 30 = 70 in the second
    // case, but 100 for 0 + 250. The duration is the speed times target / required, so 2 s × 70 /
    // 100 = 1.4 s.
    int target;
    float duration;  // seconds, of a spending speed of 2 s
  };
  const Case cases[] = {
      {100, 40, 100, 100, 2.f},  // pays the rest; the share of the whole price is 1
      {100, 40, 30, 70, 1.4f},   // pays what it has: 70 of 100
      {100, 100, 50, 100, 2.f},  // nothing left: from the price to itself
      {100, 0, 250, 100, 2.f},  {15, 0, 15, 15, 2.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.collected << " of " << c.required << " paid, " << c.available << " held");
    std::vector<int> values;
    // Handed to SpendResource, which puts the running tween into it so that the caller can query
    // or kill it.
    engine::Tween tween;
    ArcadeIdleHelper::SpendResource(world, c.required, c.collected, c.available, tween, 2.f,
                                    engine::Ease::Linear,
                                    [&values](int v) { values.push_back(v); });
    // Holds even where nothing is left to pay: that case still runs its 2 s and must call back at
    // least once.
    ASSERT_TRUE(tween.IsActive());
    EXPECT_FLOAT_EQ(tween.Duration(), c.duration);
    Seconds(c.duration - 0.1f);
    EXPECT_TRUE(tween.IsActive());
    Seconds(0.2f);
    EXPECT_FALSE(tween.IsActive());
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), c.target);
    int spent = 0, last = c.collected;
    for (int v : values) {
      EXPECT_GE(v, last) << "counts up only";
      // A value is the total paid so far, so a payment is its difference from the one before.
      // Starting at collected, the differences add up to 70 - 40 = 30 in the second case.
      spent += v - last;
      last = v;
    }
    EXPECT_EQ(spent, c.target - c.collected);
  }
}

TEST_F(ArcadeIdleHelperTest, ASpendingTweenKilledByItsCallerStopsPaying) {
  std::vector<int> values;
  engine::Tween tween;
  ArcadeIdleHelper::SpendResource(world, 100, 0, 100, tween, 1.f, engine::Ease::Linear,
                                  [&values](int v) { values.push_back(v); });
  Seconds(0.5f);
  // Halfway through a linear count to 100 the value is about 50. One frame is worth 100 / 60, or
  // about 1.7, which the tolerance of 2 allows for.
  tween.Kill();
  const size_t calls = values.size();
  ASSERT_GT(calls, 0u);
  EXPECT_NEAR(values.back(), 50, 2);
  Seconds(1.f);
  // Compares the number of calls, so a repeat of the same value after the kill would fail as well.
  EXPECT_EQ(values.size(), calls);
}

}  // namespace

// An item that lands squashes (flatter and wider) and springs back; whatever ends the squash
// early — a new flight that kills the item's tweens, a release to the pool, a second landing, an
// organised jump that leaves it running — the item is left at exactly its default scale.
TEST_F(ArcadeIdleHelperTest, TheLandingSquashAlwaysEndsAtTheDefaultScale) {
  // `away` is a jump to another cell of the pile.
  using Interrupt = void (*)(engine::World&, Pickable&, const JumpOrganizedData& away);
  const struct {
    const char* what;
    Interrupt interrupt;  // at the squash's deepest point; none lets it run out
  } cases[] = {
      {"run out", nullptr},
      {"a new flight kills its tweens",
       [](engine::World& w, Pickable& p, const JumpOrganizedData&) {
         w.Tweens().Kill(p.GetObject(), false);
       }},
      {"released to its pool",
       [](engine::World&, Pickable& p, const JumpOrganizedData&) { p.ReleasePool(); }},
      {"a second landing", [](engine::World&, Pickable& p,
                              const JumpOrganizedData&) { ArcadeIdleHelper::SquashOnLanding(p); }},
      {"an organised jump away",
       [](engine::World&, Pickable&, const JumpOrganizedData& away) {
         ArcadeIdleHelper::JumpOrganized(away);
       }},
  };
  // The pod template's scale, and so the scale that each way of ending the squash must leave
  // behind.
  const Vec3 base(0.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pickable* item = pool->TakeFromPool();
    ASSERT_NE(item, nullptr);
    ArcadeIdleHelper::JumpOrganized(Organized(item, 1, 0.2f));
    Seconds(0.2f +
            ArcadeIdleHelper::kSquashSeconds / 4.f);  // landed, about a quarter into the squash
    const Vec3 deep = item->GetTransform().LocalScale();
    // More than half of the full depth must be reached here; otherwise the interruption would hit
    // an item that is hardly deformed and would prove little.
    EXPECT_LT(deep.y, base.y * (1.f - ArcadeIdleHelper::kSquashDepth / 2.f));
    EXPECT_GT(deep.x, base.x);
    if (c.interrupt) c.interrupt(world, *item, Organized(item, 2, 0.1f));
    // Long enough for the rest of the squash and, in the last case, for the 0.1 s jump to cell 2
    // and the landing that follows it.
    Seconds(0.5f);
    EXPECT_EQ(item->GetTransform().LocalScale(), base);
    // The released case has already put its item back and left it inactive; the others are
    // returned here and must not be returned twice.
    if (item->GetObject().ActiveSelf()) item->ReleasePool();
  }
}
