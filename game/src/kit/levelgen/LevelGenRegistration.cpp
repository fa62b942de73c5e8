/*
 * Describes the side-level types to the engine's type registry: the name of each type and field in
 * data, its help text, and the limits its values must meet. A trigger names a generator and an
 * index into its level data, and that data holds the tile template and the groups by difficulty.
 * Two helper checks cover what the per-field limits cannot, looking inside the lists and naming
 * the entry at fault. The positions of entries in those lists carry meaning, so reordering them
 * changes levels.
 */
#include "game/kit/levelgen/LevelGenRegistration.h"

#include <string>

#include <engine/TypeRegistry.h>

#include "game/kit/levelgen/Group.h"
#include "game/kit/levelgen/LevelGenerationTrigger.h"
#include "game/kit/levelgen/LevelGenerator.h"
#include "game/kit/levelgen/LevelGeneratorData.h"
#include "game/kit/levelgen/Portal.h"
#include "game/kit/levelgen/SpawnableGroups.h"
#include "game/kit/levelgen/Tile.h"

using namespace Tillwork::LevelGeneration;

namespace {

// Every difficulty level needs a group to draw, and the list two levels for the draw below the
// top to have a choice.
std::string EmptyLevel(const LevelGeneratorData& d) {
  // With two levels, the draw below the top can only give level 0; with one, there would be
  // nothing below the top to draw.
  if (d._spawnableGroups.size() < 2) return "needs at least two difficulty levels";
  for (size_t i = 0; i < d._spawnableGroups.size(); ++i) {
    // GetGroup answers an empty level with an empty reference, and the tile that asked would stand
    // without a group.
    if (d._spawnableGroups[i].Groups.empty()) return "level " + std::to_string(i) + " has no group";
    // One unset entry among good ones would show only when the random draw hits it, so each entry
    // is tested.
    for (size_t j = 0; j < d._spawnableGroups[i].Groups.size(); ++j)
      if (!d._spawnableGroups[i].Groups[j])
        return "level " + std::to_string(i) + ", entry " + std::to_string(j) + " names no template";
  }
  return "";
}

// Generate logs an error and builds nothing for an unset entry. The index in the message is the
// level number a trigger would use to ask for it.
std::string UnsetData(const LevelGenerator& g) {
  for (size_t i = 0; i < g._datas.size(); ++i)
    if (!g._datas[i]) return "entry " + std::to_string(i) + " names no level data";
  return "";
}

}  // namespace

void RegisterLevelGenTypes(engine::TypeRegistry& r) {
  r.Component<Group>("Group").Doc(
      "Marks the root of a group template that a side level's tile carries.");
  r.Struct<SpawnableGroups>("SpawnableGroups")
      .Doc("The group templates of one difficulty level.")
      .Field("Groups", &SpawnableGroups::Groups)
      .Doc("Templates drawn from at random, each with a Group on its root.")
      .NotEmpty();
  // A level's index is also its cost: a group from level 2 takes 2 from the difficulty budget.
  r.Asset<LevelGeneratorData>("LevelGeneratorData")
      .Doc("One kind of side level: its groups by difficulty and the tile it is made of.")
      .Field("_spawnableGroups", &LevelGeneratorData::_spawnableGroups)
      .Doc(
          "The groups by difficulty level, the easiest first; the last is the top level "
          "(MaxLevel).")
      .Check("_spawnableGroups", EmptyLevel)
      .Field("_tile", &LevelGeneratorData::_tile)
      .Doc("The template of every tile (with a Tile on its root).")
      .Required();
  // A trigger picks its data by position in _datas, so inserting an entry in the middle shifts the
  // later level numbers. One portal template serves both ends; Portal::Initialize makes them
  // differ.
  r.Asset<LevelGenerator>("LevelGenerator")
      .Doc(
          "Builds one side level at a time from its level data, with a portal back at the start "
          "and one at the end that puts the player at the world's origin; both tear the level "
          "down.")
      .Field("_datas", &LevelGenerator::_datas)
      .Doc("The level data, by level number.")
      .NotEmpty()
      .Check("_datas", UnsetData)
      .Field("_townPortal", &LevelGenerator::_townPortal)
      .Doc("The template of both portals (with a Portal and a trigger volume).")
      .Required();
  // A _spawnRange of (3, 2) spreads the group up to 3 units either way along x and 2 along z.
  // Without an end point, the next tile would be placed at this tile's own position.
  r.Component<Tile>("Tile")
      .Doc(
          "A piece of a side level: its group is placed at random around the centre, the next tile "
          "begins at the end point.")
      .Field("_spawnRange", &Tile::_spawnRange)
      .Unit("units")
      .Doc(
          "Half-extents of the group's random placement around the centre: x along world x, y "
          "along world z.")
      .Field("_centerPoint", &Tile::_centerPoint)
      .Doc("The tile's centre.")
      .Required()
      .Field("_endPoint", &Tile::_endPoint)
      .Doc("Where the next tile begins.")
      .Required()
      .Field("_heightOffsetForGroup", &Tile::_heightOffsetForGroup)
      .Unit("units")
      .Doc("Height above the centre of the group and of the end portal.");
  // Neither field is required, because the generator overwrites both through Initialize when it
  // places a portal.
  r.Component<Portal>("Portal")
      .Doc(
          "A way out of a side level: the player walking in tears the level down; a teleporting "
          "one first puts the player at the world's origin. Other bodies are ignored.")
      .Field("_levelGenerator", &Portal::_levelGenerator)
      .Doc("The generator whose level it ends; set when the generator places it.")
      .Field("_shouldTeleport", &Portal::_shouldTeleport)
      .Doc("Whether it puts the player at the world's origin (the end portal); set when placed.");
  // With _tileLength 3 the level has five tiles. If MaxLevel is 2, a _difficulty of 6 gives three
  // top-level groups (6, 4 and 2 each cover the tiles left); 5 makes the first a lower draw and
  // the other two top-level; 0 gives no top-level group at all.
  r.Component<LevelGenerationTrigger>("LevelGenerationTrigger")
      .Doc(
          "The entrance of a side level: the player walking in has the generator build the level; "
          "hidden while it stands. Other bodies are ignored.")
      .Field("_levelGenerator", &LevelGenerationTrigger::_levelGenerator)
      .Doc("The generator that builds it.")
      .Required()
      .Field("_levelStartingPoint", &LevelGenerationTrigger::_levelStartingPoint)
      .Doc("Where the first tile is placed.")
      .Required()
      .Field("_backPortalSpawnPoint", &LevelGenerationTrigger::_backPortalSpawnPoint)
      .Unit("units")
      .Doc("The start portal's place from the starting point.")
      .Field("_level", &LevelGenerationTrigger::_level)
      .Doc("The level data's index in the generator.")
      .Min(0)
      .Field("_difficulty", &LevelGenerationTrigger::_difficulty)
      .Doc("The difficulty budget: the more, the more top-level groups.")
      .Field("_tileLength", &LevelGenerationTrigger::_tileLength)
      .Doc("Tiles that carry a group, between the bare first and last ones.")
      .Min(0);
}
