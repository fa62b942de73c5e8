/*
 * Turns the object with one endless tween, built in Start and killed in OnDestroy.
 */
#include "game/base/utilities/RotationAnimation.h"

#include <engine/Object.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

void RotationAnimation::Start() {
  engine::Vec3 target = GetTransform().LocalEulerAngles();
  // The enum value picks the component: Y with Distance 90 makes (0, 30, 0) into (0, 120, 0).
  target[static_cast<int>(RotationDirection)] += Distance;
  tween_ = GetWorld()
               .Tweens()
               .RotateLocal(GetObject(), target, Duration, RotateMode)
               .SetDelay(Delay)
               .SetEase(Ease)
               .SetLoops(-1, LoopType);
}

void RotationAnimation::OnDestroy() { tween_.Kill(); }
