#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>
#include <engine/physics/CharacterInput.h>

class InputManager;

// Passes the template joystick's direction to the character movement controller once the level
// has started; locked until then.
class PlayerInputController : public engine::Component, public engine::CharacterInput {
 public:
  [[nodiscard]] float GetHorizontalMovementInput() override;
  [[nodiscard]] float GetVerticalMovementInput() override;
  [[nodiscard]] bool IsJumpKeyPressed() override { return false; }  // the character never jumps

  [[nodiscard]] bool ItCanMove() const { return itCanMove; }
  void SetItCanMove(bool v) { itCanMove = v; }
  [[nodiscard]] InputManager* GetInputManager();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLevelStarted() { itCanMove = true; }
  engine::Ref<InputManager> inputManager;
  bool itCanMove = false;
};
