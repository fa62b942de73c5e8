/*
 * Decides when the character falls and when it gets up, using the switching in RagdollBase. A
 * failed stage knocks down the player, FreeFall and RagdollWithForce knock down whoever they are
 * called on, and the return to the store stands it up again.
 */
#include "game/base/RagdolController.h"

#include <engine/Object.h>
#include <engine/physics/Collider.h>

#include "game/base/EventManager.h"
#include "game/base/GameManager.h"
#include "game/base/Managers.h"

void RagdolController::Awake() { DisableRagdoll(); }  // the character starts animated

void RagdolController::OnEnable() {
  // This event is static and needs no instance, so it is subscribed ahead of the Managers check
  // and works without one.
  EventManager::OnReturnToStore.Add(this, &RagdolController::OnReturnToStore);
  if (!Managers::Instance(GetWorld())) return;
  if (GameManager* g = GameManager::Instance(GetWorld()))
    g->OnStageFail.Add(this, &RagdolController::OnFailed);
}

void RagdolController::OnDisable() {
  EventManager::OnReturnToStore.Remove(this, &RagdolController::OnReturnToStore);
  if (!Managers::Instance(GetWorld())) return;
  if (GameManager* g = GameManager::Instance(GetWorld()))
    g->OnStageFail.Remove(this, &RagdolController::OnFailed);
}

void RagdolController::FreeFall() { ActivateRagdoll(); }

void RagdolController::RagdollWithForce(const engine::Vec3& direction, float force) {
  // The limbs have to be freed first, as a kinematic body does not answer to an impulse.
  ActivateRagdoll();
  AddForceToRagdollObject(direction, force);
}

void RagdolController::OnFailed() {
  // A second failure while fallen would only push the limbs again.
  if (!isPlayer || IsRagdollActive()) return;
  // Read while the character still stands, so the push goes the way it was facing.
  const engine::Vec3 forward = GetTransform().Forward();
  ActivateRagdoll();
  AddForceToRagdollObject(forward, kFailPush);
}

void RagdolController::StandUp() {
  // A character that has not fallen keeps its main body and collider as they are.
  if (!IsRagdollActive()) return;
  DisableRagdoll();
  // ActivateRagdoll made the main body kinematic and switched its collider off. DisableRagdoll
  // gives back neither, so both are restored here.
  if (engine::Rigidbody* main = MainRigidbody()) {
    main->SetKinematic(false);
    main->SetCollisionDetectionMode(MainDetectionMode());
  }
  if (engine::Collider* main = MainCollider()) main->SetEnabled(true);
}

// Whatever lies fallen stands up before the player is put back on the store floor.
void RagdolController::OnReturnToStore(bool /*won*/) { StandUp(); }
