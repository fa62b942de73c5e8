/*
 * Keeps a collider's place in the physics world in step with its enabled state and settings.
 * OnEnable adds it, and OnDisable or the destructor takes it out. The setters pass changes on only
 * while physics_ is set, which AddCollider and RemoveCollider see to.
 */
#include "engine/physics/Collider.h"

#include "PhysicsWorldImpl.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has taken it out already.
  if (physics_) physics_->Internal().RemoveCollider(*this);
  ++membershipClock_;
}

void Collider::OnEnable() {
  PhysicsWorld::Of(GetWorld()).Internal().AddCollider(*this);
  ++membershipClock_;
}

void Collider::OnDisable() {
  if (physics_) physics_->Internal().RemoveCollider(*this);
  ++membershipClock_;
}

void Collider::SetCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ++membershipClock_;
  // A different kind of participant: it leaves and comes back (pairs start afresh).
  if (PhysicsWorld* p = physics_) {
    // RemoveCollider clears physics_, so the local p leads back in; isTrigger_ is already new
    // because AddCollider reads it.
    p->Internal().RemoveCollider(*this);
    p->Internal().AddCollider(*this);
  }
}

void Collider::ShapeChanged() {
  if (physics_) physics_->Internal().ColliderShapeChanged(*this);
}

// The nearest body wins, starting at this object; one outside the simulation is passed over and
// the search goes on upwards.
Rigidbody* Collider::AttachedRigidbody() const {
  for (const Object* o = &GetObject(); o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      if (rb && rb->InSimulation()) return rb;
    }
  }
  return nullptr;
}

Vec3 Collider::WorldCenter() const { return GetTransform().TransformPoint(center_); }

}  // namespace engine
