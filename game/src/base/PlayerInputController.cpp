/*
 * Hands out the joystick direction one axis at a time, and zero on both while itCanMove is off.
 * The level-start subscription is held while the component is enabled.
 */
#include "game/base/PlayerInputController.h"

#include "game/base/InputManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"

InputManager* PlayerInputController::GetInputManager() {
  // Looked up at first use and again whenever the reference is empty, so callers need no set order
  // of start.
  if (!inputManager) inputManager = InputManager::Instance(GetWorld());
  return inputManager.Get();
}

void PlayerInputController::OnEnable() {
  if (!Managers::Instance(GetWorld())) return;
  if (LevelManager* l = LevelManager::Instance(GetWorld()))
    l->OnLevelStart.Add(this, &PlayerInputController::OnLevelStarted);
}

void PlayerInputController::OnDisable() {
  if (!Managers::Instance(GetWorld())) return;
  if (LevelManager* l = LevelManager::Instance(GetWorld()))
    l->OnLevelStart.Remove(this, &PlayerInputController::OnLevelStarted);
}

float PlayerInputController::GetHorizontalMovementInput() {
  if (!itCanMove) return 0.f;
  InputManager* m = GetInputManager();
  return m ? m->JoystickDirection.x : 0.f;
}

float PlayerInputController::GetVerticalMovementInput() {
  if (!itCanMove) return 0.f;
  InputManager* m = GetInputManager();
  // Without an input manager the stick reads as released.
  return m ? m->JoystickDirection.y : 0.f;
}
