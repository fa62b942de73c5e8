#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Holds this object's Rigidbody to `connectedBody` at a shared point, the anchor: a ball joint
// whose swing away from the joint's axis and twist about it are limited. The two bodies never
// collide with each other. The joint holds them in the pose they had when it took hold, which it
// does at the first physics step with both bodies in the simulation and at least one of them
// simulated, and again after either body changed (made kinematic, given or stripped of
// colliders); while both are kinematic it holds nothing. Limb chains (a figure's ragdoll) are
// the use: the arm's joint names the torso.
class Joint : public Component {
 public:
  ~Joint() override;

  Ref<Rigidbody> connectedBody;  // not owned; the joint idles while it is unset or gone
  // The shared point, in this object's local space (object-local units).
  [[nodiscard]] const Vec3& Anchor() const { return anchor_; }
  void SetAnchor(const Vec3& anchor);
  // The joint's axis in this object's local space: the direction the limb points from the
  // anchor (down for a hanging arm). Need not be unit length; zero reads as down.
  [[nodiscard]] const Vec3& Axis() const { return axis_; }
  void SetAxis(const Vec3& axis);
  // Degrees the limb may swing away from its axis, and twist about it, from the held pose.
  [[nodiscard]] float SwingLimit() const { return swingLimit_; }
  void SetSwingLimit(float degrees);
  [[nodiscard]] float TwistLimit() const { return twistLimit_; }
  void SetTwistLimit(float degrees);

  // Whether the joint currently holds its two bodies (in the simulation, one of them simulated).
  [[nodiscard]] bool IsHolding() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Changed();

  Vec3 anchor_{0.f};
  Vec3 axis_{0.f, -1.f, 0.f};
  float swingLimit_ = 60.f;
  float twistLimit_ = 30.f;
  PhysicsWorld* physics_ = nullptr;  // set while the world knows the joint
  int32_t slot_ = -1;
};

}  // namespace engine
