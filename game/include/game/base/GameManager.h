/*
 * Keeps two flags that other code reads and sets directly, beside four events it can subscribe to.
 */
#pragma once
#include <engine/Event.h>

#include "game/base/Singleton.h"

// Whether the game has started and whether the current stage is completed.
class GameManager : public Singleton<GameManager> {
 public:
  engine::Event<> OnGameStart;
  engine::Event<> OnGameEnd;
  engine::Event<> OnStageSuccess;
  engine::Event<> OnStageFail;

  void OnEnable() override;
  void OnDisable() override;

  void StartGame();
  void EndGame();
  void CompleteStage(bool success);

  [[nodiscard]] bool IsGameStarted() const { return isGameStarted; }
  // Writes the flag alone; no event is raised, so subscribers hear nothing of it.
  void SetIsGameStarted(bool v) { isGameStarted = v; }
  [[nodiscard]] bool IsStageCompleted() const { return isStageCompleted; }
  void SetIsStageCompleted(bool v) { isStageCompleted = v; }

 private:
  // Leaves isGameStarted as it is, so the two flags can differ.
  void OnSceneLoadedReaction() { isStageCompleted = false; }
  bool isGameStarted = false;
  bool isStageCompleted = false;
};
