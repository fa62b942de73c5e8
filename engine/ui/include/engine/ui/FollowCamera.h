#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

// Keeps its object at the follow target's position + offset (world units) and looking at the
// target, in LateUpdate, after the frame has moved everything. With smoothTime 0 it sticks to
// its place; otherwise it glides there (critically damped: at a switch of targets it covers
// 90 % of the way in about 1.9 × smoothTime seconds and comes within 1 % in about
// 3.3 × smoothTime), so switching targets makes it travel. While it glides it looks at the
// point it is heading to follow (its position − offset), so the view pans and never turns in
// one frame. At its first frame it starts on its place. Without a target it stays where it is.
// With clampTarget the point followed is the target's position held inside clampMin … clampMax
// (world x and z): near a wall the camera stops short of it instead of showing what lies
// beyond, and the target walks towards the screen's edge.
class FollowCamera : public Component {
 public:
  Ref<Object> followTarget;
  Vec3 offset{0.f, 14.f, -10.f};  // world units
  float smoothTime = 0.f;         // seconds
  bool clampTarget = false;
  Vec2 clampMin{0.f};  // world (x, z), units
  Vec2 clampMax{0.f};  // world (x, z), units

  // The point the camera follows now: the target's position, clamped when asked.
  [[nodiscard]] Vec3 FocusOf(Vec3 target) const;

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
