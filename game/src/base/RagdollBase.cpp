/*
 * Switches a character between an animated body and a loose ragdoll. LookUp runs once, ahead of
 * whichever method is used first, and gathers the limbs, the animator, the main body and collider
 * and the limbs' rest poses. ActivateRagdoll frees the limbs and takes the main body out of play;
 * DisableRagdoll reverses the limb part and leaves the main body and collider to the caller.
 */
#include "game/base/RagdollBase.h"

#include <engine/Object.h>
#include <engine/animation/Animator.h>
#include <engine/physics/Collider.h>

RagdollBase::~RagdollBase() = default;

// Lists a designer filled are kept; empty ones are filled from the root's subtree (the root
// itself included), leaving out the character's own body and shape.
void RagdollBase::LookUp() {
  if (lookedUp_) return;
  // There is one pass only: limbs added later are not picked up, and a component missing now is
  // not searched for again.
  lookedUp_ = true;
  // The main body and shape are settled first, because the lists below are filtered against them.
  if (!mainRigidbody) mainRigidbody = GetObject().GetComponentInParent<engine::Rigidbody>();
  if (!mainCollider) mainCollider = GetObject().GetComponentInParent<engine::Collider>();
  engine::Object* root = ragdollRoot.Get();
  if (root) {
    if (ragdollColliders.empty()) {
      std::vector<engine::Collider*> found;
      root->GetComponentsInChildren<engine::Collider>(found);
      for (engine::Collider* c : found)
        if (c != mainCollider.Get()) ragdollColliders.emplace_back(c);
    }
    if (ragdollRigidbodies.empty()) {
      std::vector<engine::Rigidbody*> found;
      root->GetComponentsInChildren<engine::Rigidbody>(found);
      for (engine::Rigidbody* b : found)
        if (b != mainRigidbody.Get()) ragdollRigidbodies.emplace_back(b);
    }
    if (!animator) animator = root->GetComponentInChildren<engine::Animator>();
  }
  // Sized to the whole list, so an empty reference leaves an unused entry and the poses after it
  // keep the index of their body.
  restPoses_.resize(ragdollRigidbodies.size());
  for (size_t i = 0; i < ragdollRigidbodies.size(); ++i)
    if (engine::Rigidbody* b = ragdollRigidbodies[i].Get()) {
      // Local poses stay right wherever the character has moved by the time they are put back.
      const engine::Transform& t = b->GetTransform();
      restPoses_[i] = {t.LocalPosition(), t.LocalRotation()};
    }
  if (engine::Rigidbody* main = mainRigidbody.Get())
    mainDetection_ = main->GetCollisionDetectionMode();
}

const std::vector<engine::Ref<engine::Collider>>& RagdollBase::RagdollColliders() {
  LookUp();
  return ragdollColliders;
}

const std::vector<engine::Ref<engine::Rigidbody>>& RagdollBase::RagdollRigidbodies() {
  LookUp();
  return ragdollRigidbodies;
}

engine::Animator* RagdollBase::GetAnimator() {
  LookUp();
  return animator.Get();
}

engine::Rigidbody* RagdollBase::MainRigidbody() {
  LookUp();
  return mainRigidbody.Get();
}

engine::Collider* RagdollBase::MainCollider() {
  LookUp();
  return mainCollider.Get();
}

void RagdollBase::ActivateRagdoll() {
  LookUp();
  // An animator left running would go on posing the limbs against the physics.
  if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
  for (auto& b : ragdollRigidbodies)
    if (b) b->SetKinematic(false);
  if (engine::Rigidbody* main = mainRigidbody.Get()) {
    // Saved only when coming from the animated state; a second call while fallen would save the
    // speculative mode set below as the character's own.
    if (!IsRagdollActive_) mainDetection_ = main->GetCollisionDetectionMode();
    main->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
    // A kinematic main body neither falls nor gets pushed, so the limbs alone carry the motion.
    main->SetKinematic(true);
  }
  for (auto& c : ragdollColliders)
    if (c) c->SetEnabled(true);
  // The main shape goes off as the limb shapes come on, so the two do not push against each other.
  if (engine::Collider* main = mainCollider.Get()) main->SetEnabled(false);
  IsRagdollActive_ = true;
}

void RagdollBase::DisableRagdoll() {
  LookUp();
  if (engine::Animator* a = animator.Get()) a->SetEnabled(true);
  for (size_t i = 0; i < ragdollRigidbodies.size(); ++i) {
    engine::Rigidbody* b = ragdollRigidbodies[i].Get();
    if (!b) continue;
    // Made kinematic before the pose is set, so physics no longer pulls the limb away from it.
    b->SetKinematic(true);
    // The animator takes the limb back where it posed it.
    engine::Transform& t = b->GetTransform();
    t.SetLocalPosition(restPoses_[i].position);
    t.SetLocalRotation(restPoses_[i].rotation);
  }
  for (auto& c : ragdollColliders)
    if (c) c->SetEnabled(false);
  IsRagdollActive_ = false;
}

void RagdollBase::AddForceToRagdollObject(const engine::Vec3& direction, float force) {
  LookUp();
  // Each limb gets the full impulse, not a share: force 5 on 10 limbs adds up to 50 along a unit
  // direction. A light limb gains more speed from it than a heavy one.
  for (auto& b : ragdollRigidbodies)
    if (b) b->AddForce(direction * force, engine::ForceMode::Impulse);
}
