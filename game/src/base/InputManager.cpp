/*
 * Turns pointer presses into the start of play and into tap events. Each frame the press is first
 * tested as the one that starts the game, then passed on as a tap. The scene-loaded subscription
 * is held while the component is enabled, and it is neither added nor removed when there is no
 * Managers instance.
 */
#include "game/base/InputManager.h"

#include <engine/input/Input.h>
#include <engine/ui/Canvas.h>

#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"

void InputManager::OnEnable() {
  input_ = GetWorld().GetSystem<engine::Input>();
  if (!Managers::Instance(GetWorld())) return;
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Add(this, &InputManager::OnLevelSceneLoaded);
}

void InputManager::OnDisable() {
  if (!Managers::Instance(GetWorld())) return;
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Remove(this, &InputManager::OnLevelSceneLoaded);
}

void InputManager::Update() {
  if (!input_) return;
  // A press on a button of the interface (the main panel's "Shop") is the button's: play starts
  // with the first touch elsewhere.
  if (input_->PointerDown() && !isStarted &&
      !engine::Canvas::ButtonAt(GetWorld(), input_->PointerPosition())) {
    isStarted = true;
    // The game starts ahead of the level, so OnGameStart is raised before OnLevelStart.
    if (GameManager* g = GameManager::Instance(GetWorld())) g->StartGame();
    if (LevelManager* l = LevelManager::Instance(GetWorld())) l->StartLevel();
  }
  // Runs whatever the test above decided, so a press on a button raises OnTapDown too.
  OnTapHoldInput();
}

void InputManager::OnTapHoldInput() {
  if (!input_) return;
  if (input_->PointerDown())
    OnTapDown.Invoke();
  else if (input_->PointerUp())
    OnTapUp.Invoke();
}
