/*
 * Keeps the started and completed flags of the game and raises one event for each change.
 * StartGame and EndGame work as a pair, and each does nothing when the flag already stands where
 * it would put it. The scene-loaded subscription is held while the component is enabled.
 */
#include "game/base/GameManager.h"

#include "game/base/LevelManager.h"
#include "game/base/SceneController.h"

void GameManager::OnEnable() {
  // Every level load opens a new stage.
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Add(this, &GameManager::OnSceneLoadedReaction);
}

void GameManager::OnDisable() {
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Remove(this, &GameManager::OnSceneLoadedReaction);
}

void GameManager::StartGame() {
  if (isGameStarted) return;
  isGameStarted = true;
  OnGameStart.Invoke();
}

void GameManager::EndGame() {
  if (!isGameStarted) return;
  isGameStarted = false;
  OnGameEnd.Invoke();
}

void GameManager::CompleteStage(bool success) {
  LevelManager* levels = LevelManager::Instance(GetWorld());
  // A stage gets one result, and only while a level is running: after a success a later fail
  // returns here and raises nothing.
  if (!levels || !levels->IsLevelStarted() || isStageCompleted) return;
  if (success)
    OnStageSuccess.Invoke();
  else
    OnStageFail.Invoke();
  isStageCompleted = true;
}
