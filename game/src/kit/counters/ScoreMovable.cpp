/*
 * Flies one pooled marker from a world point to a counter and hands its amount on exactly once,
 * whether the flight finishes, is killed, is replaced or finds no counter.
 * PlayMoveSequenceFromWorldToUI stores the flight's state and builds the tween sequence. All
 * endings meet in End, where live_ lets the first one through and stops the rest.
 */
#include "game/kit/counters/ScoreMovable.h"

#include <utility>

#include <engine/Object.h>
#include <engine/Random.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/ui/Camera.h>
#include <engine/ui/Canvas.h>

#include "game/kit/counters/ResourceUI.h"
#include "game/kit/counters/RuntimeResourceUIVariable.h"
#include "game/kit/counters/ScoreMonitorVisualizer.h"
#include "game/kit/pools/ScoreMovablePoolerSO.h"

namespace Tillwork {

namespace {
// What markers fly to on a counter: its icon, which punches as they land; the counter itself
// when it has none.
engine::Object& TargetOf(ResourceUI& counter) {
  if (engine::Object* icon = counter.ResourceImageScalable.Get()) return *icon;
  return counter.GetObject();
}
}  // namespace

void ScoreMovable::PlayMoveSequenceFromWorldToUI(
    DataAssets::RuntimeResourceUIVariable* scoreUIParentObject, const engine::Camera* cam,
    const engine::Vec3& startingWorldPos, float visualizationDuration,
    Pools::ScoreMovablePoolerSO* smPool, SequenceEnded onSequenceEnded, int resourceAmount) {
  // This must run before the fields below are overwritten, or the old callback and amount would be
  // lost.
  if (live_) End(false);  // handed out again mid-flight: the old flight's amount is handed on
  onEnded_ = std::move(onSequenceEnded);
  pool_ = smPool;
  amount_ = resourceAmount;
  live_ = true;
  // The sequence's callbacks carry this number, so those left from an earlier flight no longer
  // match and cannot end the new one.
  const unsigned generation = ++generation_;

  ResourceUI* counter = scoreUIParentObject ? scoreUIParentObject->RuntimeValue() : nullptr;
  counter_ = counter;
  if (!counter) {  // nowhere to fly to: the amount arrives at once
    End(false);
    return;
  }
  engine::Object& target = TargetOf(*counter);
  engine::Object& marker = GetObject();
  // As a child of the target, the marker can finish at local zero and so meets the icon even if
  // the icon moves during the flight.
  marker.SetParent(&target, true);
  engine::Transform& t = GetTransform();
  // The screen point of the start, on the counter's canvas; a point no camera sees starts at
  // the counter.
  engine::Vec3 start = target.GetTransform().Position();
  if (cam) {
    const engine::Vec3 screen = cam->WorldToScreenPoint(startingWorldPos);
    engine::Canvas* canvas = target.GetComponentInParent<engine::Canvas>();
    if (canvas && screen.z > 0.f)
      start =
          canvas->CanvasToWorldPoint(canvas->ScreenToCanvasPoint(engine::Vec2(screen.x, screen.y)));
  }
  t.SetPosition(start);
  t.SetLocalScale(engine::Vec3(0.f));

  const float d = visualizationDuration;
  const engine::Vec2 u = GetWorld().GetRandom().InsideUnitCircle();
  engine::TweenManager& tweens = GetWorld().Tweens();
  const engine::Ref<ScoreMovable> self = this;
  // Two legs: scatter and grow together, then shrink while moving in. With d = 0.8 the first takes
  // 0.4 s and the second 0.8 s, so the amount lands after 1.2 s.
  sequence_ = tweens.CreateSequence();
  sequence_
      .Append(
          tweens.Move(marker, start + engine::Vec3(kScatter * u.x, kScatter * u.y, 0.f), 0.5f * d))
      .Join(tweens.Scale(marker, engine::Vec3(1.f), 0.5f * d))
      .Append(tweens.Scale(marker, engine::Vec3(0.f), d).SetEase(engine::Ease::InBack, 5.f))
      .Join(tweens.MoveLocal(marker, engine::Vec3(0.f), d).SetEase(engine::Ease::InQuart))
      .AppendCallback([self, generation] {
        if (ScoreMovable* m = self.Get(); m && m->generation_ == generation) m->End(true);
      });
  // A kill from outside still hands the amount on, but without a punch. After a normal finish
  // live_ is already false and this does nothing.
  sequence_.OnKill([self, generation] {
    if (ScoreMovable* m = self.Get(); m && m->generation_ == generation) m->End(false);
  });
}

void ScoreMovable::OnDestroy() {
  if (live_) End(false);
}

void ScoreMovable::End(bool arrived) {
  if (!live_) return;
  live_ = false;
  const int amount = amount_;
  // The state moves into locals first, because the pool or the callback may start a new flight on
  // this same marker, whose fields must not be wiped afterwards.
  SequenceEnded done = std::move(onEnded_);
  onEnded_ = nullptr;
  Pools::ScoreMovablePoolerSO* pool = pool_;
  pool_ = nullptr;
  ResourceUI* counter = counter_.Get();
  counter_ = nullptr;
  if (!GetObject().IsDestroyed()) {
    // The last leg shrank the marker to nothing, so it goes back to the pool at full size.
    GetTransform().SetLocalScale(engine::Vec3(1.f));
    if (pool) pool->PutBackToPool(this);
  }
  if (arrived && counter) counter->PlayResourceImageEffect();
  if (done) done(amount);
}

}  // namespace Tillwork
