/*
 * Draws a random group template from one difficulty level.
 */
#include "game/kit/levelgen/LevelGeneratorData.h"

#include <engine/World.h>

namespace Tillwork::LevelGeneration {

engine::TemplateRef LevelGeneratorData::GetGroup(int difficulty) const {
  // Tile::SpawnGroup places nothing for an empty reference, so the tile stays bare.
  if (difficulty < 0 || difficulty >= static_cast<int>(_spawnableGroups.size())) return {};
  const std::vector<engine::TemplateRef>& groups =
      _spawnableGroups[static_cast<size_t>(difficulty)].Groups;
  engine::World* world = GetWorld();
  if (groups.empty() || !world) return {};
  // The upper bound is excluded: three groups give index 0, 1 or 2.
  return groups[static_cast<size_t>(world->GetRandom().Range(0, static_cast<int>(groups.size())))];
}

}  // namespace Tillwork::LevelGeneration
