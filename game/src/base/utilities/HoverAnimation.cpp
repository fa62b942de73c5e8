/*
 * Moves an object back and forth without end along one local axis, from Start until OnDestroy
 * kills the tween.
 */
#include "game/base/utilities/HoverAnimation.h"

#include <engine/Object.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

void HoverAnimation::Start() {
  const engine::Vec3 p = GetTransform().LocalPosition();
  engine::TweenAxis axis = engine::TweenAxis::Y;
  float from = p.y;
  if (HoverDirection == ::HoverDirection::Horizontal) {
    axis = engine::TweenAxis::X;
    from = p.x;
  } else if (HoverDirection == ::HoverDirection::Forward) {
    axis = engine::TweenAxis::Z;
    from = p.z;
  }
  // The start is one end of the path, not its middle: from y 1 with HoverDistance 0.5 it swings
  // between 1 and 2.
  tween_ = GetWorld()
               .Tweens()
               .MoveLocalAxis(GetObject(), axis, from + 2.f * HoverDistance, Duration)
               .SetDelay(Delay)
               .SetEase(Ease)
               .SetLoops(-1, engine::LoopType::Yoyo);
}

void HoverAnimation::OnDestroy() { tween_.Kill(); }
