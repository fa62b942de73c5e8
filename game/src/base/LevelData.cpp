#include "game/base/LevelData.h"

#include "game/base/EventManager.h"

void LevelData::OnAssetLoaded() {
  // Records read from data belong to this asset.
  for (Level& l : Levels) l.levelData = this;
}

void LevelData::AddLevel() { Levels.emplace_back(this); }

void LevelData::RaiseLevelDataChange() { EventManager::OnLevelDataChange.Invoke(); }
