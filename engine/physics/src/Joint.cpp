/*
 * Stores a joint's settings and reports changes; the constraint itself is built later, when the
 * physics world syncs its joints before a step.
 */
#include "engine/physics/Joint.h"

#include "PhysicsWorldImpl.h"
#include "engine/World.h"

namespace engine {

Joint::~Joint() {
  if (physics_) physics_->Internal().RemoveJoint(*this);
}

void Joint::OnEnable() { PhysicsWorld::Of(GetWorld()).Internal().AddJoint(*this); }

void Joint::OnDisable() {
  if (physics_) physics_->Internal().RemoveJoint(*this);
}

void Joint::Changed() {
  if (physics_) physics_->Internal().JointChanged(*this);
}

void Joint::SetAnchor(const Vec3& anchor) {
  anchor_ = anchor;
  Changed();
}

void Joint::SetAxis(const Vec3& axis) {
  axis_ = axis;
  Changed();
}

void Joint::SetSwingLimit(float degrees) {
  swingLimit_ = degrees;
  Changed();
}

void Joint::SetTwistLimit(float degrees) {
  twistLimit_ = degrees;
  Changed();
}

// False right after enabling: AddJoint only records the joint, and the next sync takes hold if it
// finds two bodies, at least one of them dynamic.
bool Joint::IsHolding() const { return physics_ && physics_->Internal().JointHolding(*this); }

}  // namespace engine
