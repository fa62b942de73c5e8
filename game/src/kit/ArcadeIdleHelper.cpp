#include "game/kit/ArcadeIdleHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <engine/Object.h>
#include <engine/Ref.h>
#include <engine/Sequence.h>
#include <engine/World.h>

#include "game/kit/pickables/Pickable.h"

namespace Tillwork {

namespace {

using engine::Object;
using engine::Ref;
using engine::Vec3;

const Vec3 kStackedTurn{0.f, 180.f, 0.f};   // degrees: stacked items face the pile's back
constexpr float kOrganizedPower = 1.f;      // world units
constexpr float kPrePositionDelay = 0.5f;   // seconds shown at the outlet before the jump
constexpr float kFreeJumpDuration = 1.f;    // seconds
constexpr float kShrinkDuration = 0.2f;     // seconds
constexpr float kSetParentDuration = 0.4f;  // seconds
constexpr float kSetParentScale = 0.00001f;
constexpr float kSetParentOvershoot = 5.f;
// The smallest positive float: shrunk items keep a scale that is not zero, so their transforms
// stay invertible.
const Vec3 kVanished{std::numeric_limits<float>::denorm_min()};

engine::TweenManager& TweensOf(const Object& o) { return o.GetWorld().Tweens(); }

Vec3 CellOf(const JumpOrganizedData& j) {
  const Vec3 local = ArcadeIdleHelper::GetPoint(j.Index, j.RowColumnHeight);
  const Object* pivot = j.PivotPoint.Get();
  return pivot ? pivot->GetTransform().TransformPoint(local) : local;
}

// The jump and the turn of an organised jump, together; returns the turn. An item landing in
// its cell squashes.
engine::Tween StartOrganized(Object& item, const Vec3& target, float duration) {
  engine::TweenManager& tweens = TweensOf(item);
  engine::Tween jump = tweens.Jump(item, target, kOrganizedPower, 1, duration);
  if (Pickables::Pickable* p = item.GetComponent<Pickables::Pickable>())
    jump.OnComplete([ref = Ref<Pickables::Pickable>(p)] {
      if (Pickables::Pickable* landed = ref.Get()) ArcadeIdleHelper::SquashOnLanding(*landed);
    });
  return tweens.RotateLocal(item, kStackedTurn, duration, engine::RotateMode::Shortest);
}

// The squash's shape over its progress u (0 to 1): down fast, back slower, 0 at both ends.
float SquashAt(float u) {
  const float rise = std::sqrt(std::clamp(u, 0.f, 1.f));
  return std::sin(3.14159265f * rise);
}

}  // namespace

Vec3 ArcadeIdleHelper::GetPoint(int currentIndex, const RowColumnHeight& g) {
  // Fewer than one row or column is a data fault; read as one rather than divide by zero.
  const int columns = std::max(g.ColumnCount, 1);
  const int rows = std::max(g.RowCount, 1);
  const int column = currentIndex % columns;
  const int row = (currentIndex / columns) % rows;
  const int layer = currentIndex / (rows * columns);
  return {g.RowColumnOffset * static_cast<float>(column),
          g.HeightOffset * static_cast<float>(layer), g.RowColumnOffset * static_cast<float>(row)};
}

void ArcadeIdleHelper::JumpOrganized(const JumpOrganizedData& jData) {
  Object* item = jData.Item.Get();
  if (!item) return;
  StartOrganized(*item, CellOf(jData), jData.Duration);
}

void ArcadeIdleHelper::JumpOrganized(const JumpOrganizedData& jData,
                                     engine::TweenCallback tweenCallback) {
  Object* item = jData.Item.Get();
  if (!item) return;
  engine::Tween turn = StartOrganized(*item, CellOf(jData), jData.Duration);
  if (tweenCallback) turn.OnComplete(std::move(tweenCallback));
}

void ArcadeIdleHelper::JumpOrganizedPrePositionSet(const JumpOrganizedData& jData,
                                                   const engine::Transform& startPos) {
  Object* item = jData.Item.Get();
  if (!item) return;
  const Vec3 target = CellOf(jData);  // where the pile's cell is now
  item->GetTransform().SetPosition(startPos.Position());
  // The wait is a sequence of its own, not a tween of the item: killing the item's tweens
  // (a release) does not cancel it, and the jump still starts when it ends.
  engine::Sequence wait = TweensOf(*item).CreateSequence();
  wait.AppendInterval(kPrePositionDelay);
  wait.AppendCallback([ref = Ref<Object>(item), target, duration = jData.Duration] {
    if (Object* o = ref.Get()) StartOrganized(*o, target, duration);
  });
}

void ArcadeIdleHelper::SpendResource(engine::World& world, int requiredResource,
                                     int collectedResource, int myResource,
                                     engine::Tween& resourceSpendingTween, float spendingSpeed,
                                     engine::Ease resourceSpendEase,
                                     engine::TweenManager::IntSetter onTweenUpdate) {
  // Pays what the carrier has, never past the price.
  const int target = requiredResource - collectedResource > myResource
                         ? collectedResource + myResource
                         : requiredResource;
  // The target's share of the whole price, not of what is left to pay.
  const float duration =
      static_cast<float>(target) / static_cast<float>(requiredResource) * spendingSpeed;
  // The tween's setter is the caller's callback itself: it receives the value on every update.
  resourceSpendingTween = world.Tweens().Int([collectedResource] { return collectedResource; },
                                             std::move(onTweenUpdate), target, duration);
  resourceSpendingTween.SetEase(resourceSpendEase);
}

void ArcadeIdleHelper::SetParentAndJump(engine::Transform& transform, engine::Transform& to,
                                        engine::TweenCallback onJumped) {
  Object& o = transform.GetObject();
  o.SetParent(&to.GetObject(), true);
  engine::TweenManager& tweens = TweensOf(o);
  engine::Tween jump = tweens.JumpLocal(o, Vec3(0.f), kOrganizedPower, 1, kSetParentDuration);
  if (onJumped) jump.OnComplete(std::move(onJumped));
  engine::Tween shrink = tweens.Scale(o, Vec3(kSetParentScale), kSetParentDuration);
  shrink.SetEase(engine::Ease::InBack, kSetParentOvershoot).OnComplete([ref = Ref<Object>(&o)] {
    if (Object* x = ref.Get()) x->SetActive(false);
  });
}

engine::Tween ArcadeIdleHelper::Jump(engine::Transform& transform,
                                     const engine::Transform& targetPoint) {
  return Jump(transform, targetPoint, kOrganizedPower, 1, kFreeJumpDuration);
}

engine::Tween ArcadeIdleHelper::Jump(engine::Transform& transform,
                                     const engine::Transform& targetPoint, float jumpPower,
                                     int numJumps, float duration) {
  return TweensOf(transform.GetObject())
      .Jump(transform.GetObject(), targetPoint.Position(), jumpPower, numJumps, duration);
}

void ArcadeIdleHelper::Jump(engine::Transform& transform, const engine::Transform& targetPoint,
                            float jumpPower, int numJumps, float duration,
                            engine::TweenCallback onComplete) {
  engine::Tween jump = Jump(transform, targetPoint, jumpPower, numJumps, duration);
  if (onComplete) jump.OnComplete(std::move(onComplete));
}

void ArcadeIdleHelper::JumpToDisappearSlowly(engine::Transform& transform,
                                             const engine::Transform& targetPoint, float jumpPower,
                                             int numJumps, float duration) {
  Jump(transform, targetPoint, jumpPower, numJumps, duration,
       [ref = Ref<Object>(&transform.GetObject())] {
         if (Object* o = ref.Get()) DisappearSlowly(o->GetTransform());
       });
}

void ArcadeIdleHelper::ShowSlowly(engine::Transform& transform, const Vec3& targetScale,
                                  float duration) {
  TweensOf(transform.GetObject()).Scale(transform.GetObject(), targetScale, duration);
}

void ArcadeIdleHelper::DisappearSlowly(engine::Transform& transform) {
  Object& o = transform.GetObject();
  TweensOf(o).Scale(o, kVanished, kShrinkDuration).OnComplete([ref = Ref<Object>(&o)] {
    if (Object* x = ref.Get()) x->SetActive(false);
  });
}

void ArcadeIdleHelper::DisappearSlowlyToPool(Pickables::Pickable& pickable) {
  Object& o = pickable.GetObject();
  TweensOf(o)
      .Scale(o, kVanished, kShrinkDuration)
      .OnComplete([ref = Ref<Pickables::Pickable>(&pickable)] {
        if (Pickables::Pickable* p = ref.Get()) p->ReleasePool();
      });
}

void ArcadeIdleHelper::MoveThenDissappearSlowlyToPool(Pickables::Pickable& pickable,
                                                      const engine::Transform& movePos,
                                                      float moveDuration) {
  JumpToDisappearIntoPool(pickable, movePos, kOrganizedPower, 1, moveDuration);
}

void ArcadeIdleHelper::JumpToDisappearIntoPool(Pickables::Pickable& pickable,
                                               const engine::Transform& targetPoint,
                                               float jumpPower, int numJumps, float duration) {
  Jump(pickable.GetTransform(), targetPoint, jumpPower, numJumps, duration,
       [ref = Ref<Pickables::Pickable>(&pickable)] {
         if (Pickables::Pickable* p = ref.Get()) DisappearSlowlyToPool(*p);
       });
}

void ArcadeIdleHelper::SquashOnLanding(Pickables::Pickable& pickable) {
  Object& o = pickable.GetObject();
  const Ref<Pickables::Pickable> ref(&pickable);
  // The height gives what the width gains, so the item keeps roughly its volume.
  engine::Tween squash = TweensOf(o).Float(
      [] { return 0.f; },
      [ref](float u) {
        Pickables::Pickable* p = ref.Get();
        if (!p) return;
        const float s = kSquashDepth * SquashAt(u);
        const Vec3& base = p->DefaultScale();
        p->GetTransform().SetLocalScale(
            {base.x * (1.f + 0.5f * s), base.y * (1.f - s), base.z * (1.f + 0.5f * s)});
      },
      1.f, kSquashSeconds);
  // Run on completion as well: the curve's end is not exactly 0 in floats, the default scale is.
  squash.SetEase(engine::Ease::Linear).SetTarget(&o).OnKill([ref] {
    if (Pickables::Pickable* p = ref.Get()) p->GetTransform().SetLocalScale(p->DefaultScale());
  });
}

void ArcadeIdleHelper::Clear(engine::Transform& transform) {
  TweensOf(transform.GetObject()).Kill(transform.GetObject(), false);
}

}  // namespace Tillwork
