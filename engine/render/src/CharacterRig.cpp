#include "engine/render/CharacterRig.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/animation/Animator.h"
#include "engine/render/CharacterPose.h"

namespace engine {
namespace {

Object* Part(const CharacterRig& rig, int i) {
  switch (i) {
    case 0:
      return &rig.GetObject();
    case 1:
      return rig.body.Get();
    case 2:
      return rig.leftArm.Get();
    case 3:
      return rig.rightArm.Get();
    case 4:
      return rig.leftLeg.Get();
    default:
      return rig.rightLeg.Get();
  }
}

Quat Swing(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0)); }

}  // namespace

void CharacterRig::CaptureRest() {
  for (int i = 0; i < 6; ++i)
    if (Object* o = Part(*this, i))
      rest_[i] = {o->GetTransform().LocalPosition(), o->GetTransform().LocalRotation()};
  restCaptured_ = true;
}

void CharacterRig::Animate(double time) {
  if (!restCaptured_) CaptureRest();
  Animator* a = animator.Get();
  if (!a) a = GetObject().GetComponent<Animator>();
  // A switched-off animator hands the limbs to someone else (physics, in a ragdoll fall).
  if (a && !a->Enabled()) return;

  CharacterPoseInput in;
  if (a) {
    if (a->HasParameter("WalkSpeed")) in.walkSpeed = a->GetFloat("WalkSpeed");
    if (a->HasParameter("Carrying")) in.carrying = a->GetBool("Carrying");
    if (a->IsInState("Die")) in.dieSeconds = a->StateTime();
  }
  // The cycle follows the distance walked, so a faster walk steps faster.
  const double dt = lastTime_ < 0.0 ? 0.0 : std::max(0.0, time - lastTime_);
  lastTime_ = time;
  phase_ += static_cast<float>(dt) * in.walkSpeed * kWalkCyclePerUnit;
  if (phase_ > 1000.f) phase_ = std::fmod(phase_, 6.2831853f);
  if (in.walkSpeed < 0.1f) phase_ = 0.f;  // standing: feet together
  in.phase = phase_;

  const CharacterPose p = EvaluateCharacterPose(in);
  const float swings[6] = {p.fall, 0.f, p.leftArm, p.rightArm, p.leftLeg, p.rightLeg};
  for (int i = 0; i < 6; ++i) {
    Object* o = Part(*this, i);
    if (!o) continue;
    Transform& t = o->GetTransform();
    // Positive swings move forward (+z): about +x that is a negative angle for a limb hanging
    // down, and a positive one for the upright root tipping over.
    const float angle = i == 0 ? swings[i] : -swings[i];
    t.SetLocalRotation(rest_[i].rotation * Swing(angle));
    if (i == 1) t.SetLocalPosition(rest_[i].position + Vec3(0, p.bodyLift, 0));
  }
}

}  // namespace engine
