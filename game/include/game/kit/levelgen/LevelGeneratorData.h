#pragma once
#include <vector>

#include <engine/DataAsset.h>

#include "game/kit/levelgen/SpawnableGroups.h"

namespace Tillwork::LevelGeneration {

// One kind of level: its groups by difficulty (index 0 the easiest) and the tile every part of
// it is made of.
class LevelGeneratorData : public engine::DataAsset {
 public:
  std::vector<SpawnableGroups> _spawnableGroups;
  engine::TemplateRef _tile;

  // The top difficulty level: one less than the number of levels.
  [[nodiscard]] int MaxLevel() const { return static_cast<int>(_spawnableGroups.size()) - 1; }
  [[nodiscard]] const engine::TemplateRef& GetTile() const { return _tile; }
  // A group of that level drawn on the world's generator; none for a level that does not exist
  // (or one without groups).
  [[nodiscard]] engine::TemplateRef GetGroup(int difficulty) const;
};

}  // namespace Tillwork::LevelGeneration
