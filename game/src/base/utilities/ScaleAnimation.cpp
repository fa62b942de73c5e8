/*
 * Pulses the object between its scale at Start and kPulse times that, with an endless tween killed
 * in OnDestroy.
 */
#include "game/base/utilities/ScaleAnimation.h"

#include <engine/Object.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

void ScaleAnimation::Start() {
  tween_ = GetWorld()
               .Tweens()
               .Scale(GetObject(), GetTransform().LocalScale() * kPulse, kDuration)
               .SetLoops(-1, engine::LoopType::Yoyo);
}

void ScaleAnimation::OnDestroy() { tween_.Kill(); }
