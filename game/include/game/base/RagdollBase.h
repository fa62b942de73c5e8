#pragma once
#include <vector>

#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Ref.h>
#include <engine/physics/Rigidbody.h>

namespace engine {
class Animator;
class Collider;
}  // namespace engine

// Switches a character between animated limbs and limbs that physics simulates. The limbs are
// the rigid bodies and collision shapes under `ragdollRoot`; the character's own body and
// capsule (on this object or above it) carry it while it walks. Animated: the animator poses
// the limbs, their bodies are kinematic and their shapes off. Ragdoll: the animator is off, the
// limbs are simulated and collide, and the character's own body is kinematic without its shape.
// Every reference is looked up once, at first use, and kept (the components are not owned).
class RagdollBase : public engine::Component {
 public:
  ~RagdollBase() override = 0;  // a base for the character's own controller

  // The looked-up references (read-only for the derived controllers and for tests).
  [[nodiscard]] const std::vector<engine::Ref<engine::Collider>>& RagdollColliders();
  [[nodiscard]] const std::vector<engine::Ref<engine::Rigidbody>>& RagdollRigidbodies();
  [[nodiscard]] engine::Animator* GetAnimator();
  [[nodiscard]] engine::Rigidbody* MainRigidbody();
  [[nodiscard]] engine::Collider* MainCollider();

  [[nodiscard]] bool IsRagdollActive() const { return IsRagdollActive_; }
  void SetIsRagdollActive(bool active) { IsRagdollActive_ = active; }

  std::vector<engine::Ref<engine::Collider>> ragdollColliders;
  std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidbodies;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Rigidbody> mainRigidbody;
  engine::Ref<engine::Collider> mainCollider;
  bool IsRagdollActive_ = false;
  engine::Ref<engine::Object> ragdollRoot;

 protected:
  // Animator off, limbs simulated and colliding, the own body kinematic (swept as continuous
  // speculative) and its shape off.
  void ActivateRagdoll();
  // Animator on, limbs kinematic without collision, back in the pose they had when first looked
  // up (the animator's rest pose); the own body and shape are left as they are.
  void DisableRagdoll();
  // An instantaneous push of direction × force (newton-seconds) on every limb.
  void AddForceToRagdollObject(const engine::Vec3& direction, float force);
  // The own body's collision detection before the ragdoll took over.
  [[nodiscard]] engine::CollisionDetectionMode MainDetectionMode() const { return mainDetection_; }

 private:
  void LookUp();
  struct Pose {
    engine::Vec3 position{0.f};
    engine::Quat rotation{1.f, 0.f, 0.f, 0.f};
  };
  bool lookedUp_ = false;
  std::vector<Pose> restPoses_;  // per entry of ragdollRigidbodies, local to its parent
  engine::CollisionDetectionMode mainDetection_ = engine::CollisionDetectionMode::Discrete;
};
