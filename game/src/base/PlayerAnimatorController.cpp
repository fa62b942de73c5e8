/*
 * Drives the animator from the character's physics: each frame the ground speed, as a share of the
 * walker's movement speed, becomes the "WalkSpeed" parameter. Components are looked up at first
 * use and kept, the animator among the children and the others among the parents.
 */
#include "game/base/PlayerAnimatorController.h"

#include <cmath>

#include <engine/Object.h>
#include <engine/animation/Animator.h>
#include <engine/physics/CharacterWalker.h>
#include <engine/physics/Rigidbody.h>

#include "game/base/PlayerInputController.h"

engine::Rigidbody* PlayerAnimatorController::Rb() {
  // A reference already set is kept, and an empty one is searched for again on the next call, so a
  // component added later is still found.
  if (!rb) rb = GetObject().GetComponentInParent<engine::Rigidbody>();
  return rb.Get();
}

engine::CharacterWalker* PlayerAnimatorController::Walker() {
  if (!walker) walker = GetObject().GetComponentInParent<engine::CharacterWalker>();
  return walker.Get();
}

PlayerInputController* PlayerAnimatorController::PlayerMover() {
  if (!playerMover) playerMover = GetObject().GetComponentInParent<PlayerInputController>();
  return playerMover.Get();
}

engine::Animator* PlayerAnimatorController::GetAnimator() {
  if (!animator) animator = GetObject().GetComponentInChildren<engine::Animator>();
  return animator.Get();
}

void PlayerAnimatorController::PlayDeathAnimation() {
  if (engine::Animator* a = GetAnimator()) a->SetTrigger("Die");
}

void PlayerAnimatorController::Update() {
  engine::Rigidbody* body = Rb();
  engine::CharacterWalker* w = Walker();
  engine::Animator* a = GetAnimator();
  // A movementSpeed of 0 would divide by zero below; the parameter then keeps its last value.
  if (!body || !w || !a || w->movementSpeed <= 0.f) return;
  const engine::Vec3 v = body->Velocity();
  // Height is left out, so falling does not count as walking. A velocity of (3, -9, 4) with
  // movementSpeed 10 gives 5 / 10 = 0.5.
  walkSpeed = std::sqrt(v.x * v.x + v.z * v.z) / w->movementSpeed;
  a->SetFloat("WalkSpeed", walkSpeed);
}
