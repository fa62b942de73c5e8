#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>

namespace engine {
class Rigidbody;
class CharacterWalker;
class Animator;
}  // namespace engine
class PlayerInputController;

// Turns the body's horizontal speed into the animator's "WalkSpeed": 1 at the walking speed of
// the character movement controller.
class PlayerAnimatorController : public engine::Component {
 public:
  float walkSpeed = 0.f;  // the last value written

  [[nodiscard]] engine::Rigidbody* Rb();
  [[nodiscard]] engine::CharacterWalker* Walker();
  [[nodiscard]] PlayerInputController* PlayerMover();
  [[nodiscard]] engine::Animator* GetAnimator();

  void PlayDeathAnimation();
  void Update() override;

 private:
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::CharacterWalker> walker;
  engine::Ref<PlayerInputController> playerMover;
  engine::Ref<engine::Animator> animator;
};
