#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

// Keeps its object at the follow target's position + offset (world units) and looking at the
// target, in LateUpdate, after the frame has moved everything. With smoothTime 0 it sticks to
// its place; otherwise it glides there, taking about smoothTime seconds (critically damped), so
// switching targets makes it travel. At its first frame it starts on its place. Without a
// target it stays where it is.
class FollowCamera : public Component {
 public:
  Ref<Object> followTarget;
  Vec3 offset{0.f, 14.f, -10.f};  // world units
  float smoothTime = 0.f;         // seconds

  void SetFollowTarget(Object* target) { followTarget = target; }
  [[nodiscard]] Object* FollowTarget() const { return followTarget.Get(); }
  // Jumps to its place at once, dropping any glide.
  void SnapToTarget();

  void Start() override;
  void LateUpdate() override;

 private:
  Vec3 velocity_{0.f};  // world units per second, of the glide
};

}  // namespace engine
