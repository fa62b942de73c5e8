/*
 * Makes a pad swell while the player stands on it and return to its size afterwards. Awake turns
 * the box collider into a trigger and records the rest scale. Entering and leaving each kill the
 * pad's running tweens before starting new ones, so that an old tween does not pull the scale
 * against the new one.
 */
#include "game/store/props/StepOver.h"

#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/physics/BoxCollider.h>

namespace {
constexpr const char* kPlayerTag = "Player";
}

void StepOver::Awake() {
  _boxCollider = GetObject().GetComponent<engine::BoxCollider>();
  if (engine::BoxCollider* box = _boxCollider.Get())
    box->SetTrigger(true);
  else
    engine::Log::Warning("StepOver \"" + GetObject().Path() +
                         "\" has no box collider: nobody can step on it");
  // Read before the handlers start a tween, because OnTriggerExit returns the pad to this value.
  localScale = GetTransform().LocalScale();
}

void StepOver::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetObject().CompareTag(kPlayerTag)) return;
  engine::Object& pad = GetObject();
  engine::TweenManager& tweens = GetWorld().Tweens();
  // From the scale it has now, also midway through a shrink or a swell.
  const engine::Vec3 now = GetTransform().LocalScale();
  tweens.Kill(pad, false);
  (void)tweens.ScaleAxis(pad, engine::TweenAxis::X, now.x + kSwell * now.x, kSeconds);
  (void)tweens.ScaleAxis(pad, engine::TweenAxis::Z, now.z + kSwell * now.z, kSeconds);
}

void StepOver::OnTriggerExit(engine::Collider& other) {
  if (!other.GetObject().CompareTag(kPlayerTag)) return;
  engine::Object& pad = GetObject();
  engine::TweenManager& tweens = GetWorld().Tweens();
  tweens.Kill(pad, false);
  (void)tweens.Scale(pad, localScale, kSeconds);
}
