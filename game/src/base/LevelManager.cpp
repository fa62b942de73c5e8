#include "game/base/LevelManager.h"

#include <engine/Log.h>
#include <engine/Prefs.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/base/SceneController.h"

int LevelManager::LevelCount() const {
  return levelData ? static_cast<int>(levelData->Levels.size()) : 0;
}

int LevelManager::LevelIndex() const {
  const int stored = GetWorld().GetPrefs().GetInt(PlayerPrefKeys::LastLevel, 0);
  // A stored index beyond the list (levels removed since), or below 0, selects the first level.
  if (stored >= LevelCount() || stored < 0) return 0;
  return stored;
}

void LevelManager::SetLevelIndex(int index) {
  GetWorld().GetPrefs().SetInt(PlayerPrefKeys::LastLevel, index);
}

const Level* LevelManager::CurrentLevel() const {
  if (LevelCount() == 0) return nullptr;
  return &levelData->Levels[static_cast<size_t>(LevelIndex())];
}

void LevelManager::StartLevel() {
  if (isLevelStarted) return;
  isLevelStarted = true;
  OnLevelStart.Invoke();
}

void LevelManager::FinishLevel() {
  if (!isLevelStarted) return;
  isLevelStarted = false;
  OnLevelFinish.Invoke();
}

void LevelManager::LoadCurrent() {
  const Level* level = CurrentLevel();
  if (!level) {
    engine::Log::Error("LevelManager: the level list is empty; no level to load");
    return;
  }
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->LoadScene(level->LoadLevelID);
  else
    engine::Log::Error("LevelManager: no SceneController to load the level");
}

void LevelManager::ReloadLevel() {
  FinishLevel();
  LoadCurrent();
}

void LevelManager::LoadLastLevel() {
  FinishLevel();
  LoadCurrent();
}

void LevelManager::LoadNextLevel() {
  FinishLevel();
  SetLevelIndex(LevelIndex() + 1);
  // Past the last level the levels repeat from the first (tested on the stored value).
  if (GetWorld().GetPrefs().GetInt(PlayerPrefKeys::LastLevel, 0) > LevelCount() - 1)
    SetLevelIndex(0);
  LoadCurrent();
}

void LevelManager::LoadPreviousLevel() {
  FinishLevel();
  SetLevelIndex(LevelIndex() - 1);
  // The read-back of a stored -1 is 0 by the rule above, so test the stored value itself.
  if (GetWorld().GetPrefs().GetInt(PlayerPrefKeys::LastLevel, 0) < 0)
    SetLevelIndex(LevelCount() - 1);
  LoadCurrent();
}
