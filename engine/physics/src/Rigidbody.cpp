/*
 * Keeps a body's settings in the component's own fields and hands changes on to the Bullet body
 * registered for it in the physics world. Enabling adds the body; disabling or destruction removes
 * it. Velocities live in Bullet while a body exists and in the fields otherwise, so the accessors
 * look the body up first. Forces need a body and are dropped without one.
 */
#include "engine/physics/Rigidbody.h"

#include "PhysicsWorldImpl.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::~Rigidbody() {
  if (physics_) physics_->Internal().RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(GetWorld()).Internal().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (physics_) physics_->Internal().RemoveBody(*this);
}

void Rigidbody::PropertiesChanged() {
  if (physics_) physics_->Internal().BodyPropertiesChanged(*this);
}

void Rigidbody::SetMass(float kg) {
  if (kg == mass_) return;
  mass_ = kg;
  PropertiesChanged();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  PropertiesChanged();
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  PropertiesChanged();
}

void Rigidbody::SetDrag(float drag) {
  if (drag == drag_) return;
  drag_ = drag;
  PropertiesChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (drag == angularDrag_) return;
  angularDrag_ = drag;
  PropertiesChanged();
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
  if (x == freezeRotationX_ && y == freezeRotationY_ && z == freezeRotationZ_) return;
  freezeRotationX_ = x;
  freezeRotationY_ = y;
  freezeRotationZ_ = z;
  // This path edits the live body without PropertiesChanged, so the settings recorded as applied
  // are refreshed by hand at the end.
  if (btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr) {
    // Freezing x alone gives the factor (0, 1, 1). It scales later torques but not the spin the
    // body already has, hence the clearing below.
    b->setAngularFactor(btVector3(x ? 0.f : 1.f, y ? 0.f : 1.f, z ? 0.f : 1.f));
    // A frozen axis also stops turning now.
    btVector3 w = b->getAngularVelocity();
    if (x) w.setX(0);
    if (y) w.setY(0);
    if (z) w.setZ(0);
    b->setAngularVelocity(w);
    physics_->Internal().BodyRecOf(*this)->applied = PhysicsWorld::Impl::SettingsOf(*this);
  }
}

void Rigidbody::SetNeverSleeps(bool never) {
  if (never == neverSleeps_) return;
  neverSleeps_ = never;
  PropertiesChanged();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  if (mode == collisionDetection_) return;
  collisionDetection_ = mode;
  PropertiesChanged();
}

Vec3 Rigidbody::Velocity() const {
  const btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr;
  return b ? FromBt(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr;
  if (!b) {
    velocity_ = velocity;
    return;
  }
  // A kinematic body ignores the request, and the value is not kept for later either.
  if (isKinematic_) return;
  b->setLinearVelocity(ToBt(velocity));
  // Setting a velocity does not wake a sleeping Bullet body, so it would stay put without this.
  b->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  const btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr;
  return b ? FromBt(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& radiansPerSecond) {
  btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr;
  if (!b) {
    angularVelocity_ = radiansPerSecond;
    return;
  }
  if (isKinematic_) return;
  // setAngularVelocity does not apply the angular factor itself; with y frozen, (1, 2, 3) becomes
  // (1, 0, 3).
  b->setAngularVelocity(ToBt(radiansPerSecond) * b->getAngularFactor());
  b->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr;
  if (!b || isKinematic_) return;
  const btVector3 f = ToBt(force);
  // Bullet divides by the body's mass, so the two mass-independent modes multiply by mass_ first:
  // at mass 2, a velocity change of 3 becomes an impulse of 6. Forces build up until the next
  // step; impulses alter the velocity at once.
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b->applyCentralImpulse(f * mass_);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr;
  if (!b || isKinematic_) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // Written straight to the velocity, past the inertia, so frozen axes have to be masked here.
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
    case ForceMode::Acceleration: {
      // The torque that gives this angular acceleration: the world inertia times it.
      const btMatrix3x3& r = b->getWorldTransform().getBasis();
      // The inertia is diagonal only in the body's own frame, so the vector is turned into it,
      // scaled and turned back. For inertia (1, 2, 3) and a body turned 90 degrees about z, (1, 0,
      // 0) becomes (0, -1, 0), then (0, -2, 0), then (2, 0, 0).
      const btVector3 local = r.transpose() * t;
      b->applyTorque(r * (local * b->getLocalInertia()));
      break;
    }
  }
  b->activate(true);
}

void Rigidbody::MovePosition(const Vec3& position) {
  physics_detail::BodyRec* b = physics_ ? physics_->Internal().BodyRecOf(*this) : nullptr;
  if (!b) {
    GetTransform().SetPosition(position);
    return;
  }
  // Only noted in the record, where a later call overwrites it; the transform is not moved here.
  b->movePosition = position;
  b->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  physics_detail::BodyRec* b = physics_ ? physics_->Internal().BodyRecOf(*this) : nullptr;
  if (!b) {
    GetTransform().SetRotation(rotation);
    return;
  }
  b->moveRotation = glm::normalize(rotation);
  b->hasMoveRotation = true;
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr;
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr) b->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* b = physics_ ? physics_->Internal().BodyOf(*this) : nullptr;
  if (!b || isKinematic_ || neverSleeps_) return;
  // Cleared so that the body does not resume its old motion when woken.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
