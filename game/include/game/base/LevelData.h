#pragma once
#include <string>
#include <vector>

#include <engine/DataAsset.h>

class LevelData;

enum class LevelType { Default = 0 };

// One level of the game: the scene that holds it.
struct Level {
  Level() = default;
  explicit Level(LevelData* owner) : levelData(owner) {}

  std::vector<LevelType> LevelTypes;
  std::string LoadLevelID;
  LevelData* levelData = nullptr;
};

// The levels in the order of play.
class LevelData : public engine::DataAsset {
 public:
  std::vector<Level> Levels;

  void OnAssetLoaded() override;

 private:
  void AddLevel();
  void RaiseLevelDataChange();
};
