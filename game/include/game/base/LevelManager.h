#pragma once
#include <engine/Event.h>

#include "game/base/LevelData.h"
#include "game/base/Singleton.h"

// Which level is current (kept in the preference "LastLevel"), whether it has started, and the
// level changes, which go through the SceneController.
class LevelManager : public Singleton<LevelManager> {
 public:
  LevelData* levelData = nullptr;  // "LevelData" in the data files
  engine::Event<> OnLevelStart;
  engine::Event<> OnLevelFinish;

  // Levels[LevelIndex]; nullptr when the level list is empty.
  [[nodiscard]] const Level* CurrentLevel() const;
  [[nodiscard]] int LevelIndex() const;
  void SetLevelIndex(int index);

  void StartLevel();
  void FinishLevel();
  void ReloadLevel();
  void LoadLastLevel();
  void LoadNextLevel();
  void LoadPreviousLevel();

  [[nodiscard]] bool IsLevelStarted() const { return isLevelStarted; }
  void SetIsLevelStarted(bool v) { isLevelStarted = v; }

 private:
  void LoadCurrent();
  [[nodiscard]] int LevelCount() const;
  bool isLevelStarted = false;
};
