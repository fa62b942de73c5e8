#include "engine/ui/FollowCamera.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

namespace {
// A critically damped spring towards `goal` that takes about `smoothTime` seconds; keeps its
// velocity between frames so the motion stays smooth when the goal moves or jumps.
float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt) {
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - goal;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  return goal + (change + temp) * decay;
}
}  // namespace

Vec3 FollowCamera::FocusOf(Vec3 target) const {
  if (!clampTarget) return target;
  return {std::clamp(target.x, std::min(clampMin.x, clampMax.x), std::max(clampMin.x, clampMax.x)),
          target.y,
          std::clamp(target.z, std::min(clampMin.y, clampMax.y), std::max(clampMin.y, clampMax.y))};
}

void FollowCamera::SnapToTarget() {
  Object* target = followTarget.Get();
  if (!target) return;
  velocity_ = Vec3(0.f);
  const Vec3 focus = FocusOf(target->GetTransform().Position());
  GetTransform().SetPosition(focus + offset);
  GetTransform().LookAt(focus);
}

void FollowCamera::Start() { SnapToTarget(); }

void FollowCamera::LateUpdate() {
  Object* target = followTarget.Get();
  if (!target) return;
  const Vec3 focus = FocusOf(target->GetTransform().Position());
  const Vec3 goal = focus + offset;
  Transform& t = GetTransform();
  const float dt = GetWorld().GetTime().deltaTime;
  if (smoothTime <= 0.f) {
    velocity_ = Vec3(0.f);
    t.SetPosition(goal);
  } else if (dt > 0.f) {
    const Vec3 now = t.Position();
    t.SetPosition({SmoothDamp(now.x, goal.x, velocity_.x, smoothTime, dt),
                   SmoothDamp(now.y, goal.y, velocity_.y, smoothTime, dt),
                   SmoothDamp(now.z, goal.z, velocity_.z, smoothTime, dt)});
  }
  // The point the camera is on its way to follow, which is the target once it is there. Looking
  // at the target itself while still far from it would turn the view in one frame at a switch.
  t.LookAt(t.Position() - offset);
}

}  // namespace engine
