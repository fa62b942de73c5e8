#pragma once
#include <engine/Math.h>

#include "game/base/RagdollBase.h"

// A character's ragdoll: the player's drops forward when a stage fails and stands up again when
// an end panel takes it back to the store.
class RagdolController : public RagdollBase {
 public:
  bool isPlayer = false;  // whether this character falls when a stage fails

  // The push per limb when a failed stage throws the player forward (newton-seconds).
  static constexpr float kFailPush = 8.f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void FreeFall();
  void RagdollWithForce(const engine::Vec3& direction, float force);
  void OnFailed();
  // Ragdoll off, the own body simulated again with its shape on; nothing when not fallen.
  void StandUp();

 private:
  void OnReturnToStore(bool won);
};
