#pragma once
#include <vector>

#include <engine/DataAsset.h>
#include <engine/Event.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Ref.h>

namespace Tillwork::LevelGeneration {

class LevelGeneratorData;

// Builds one side level at a time: a straight chain of tiles from the level's tile template,
// each middle tile carrying one group whose difficulty follows a budget, a portal back at the
// start and one at the end that takes the character to the world's origin. Every random draw is
// made on the world's generator, so one seed lays out the same level.
//
// The level's objects are scene objects of the scene active when it is built; the asset only
// keeps references (an unloaded scene takes them along, and they read as gone).
class LevelGenerator : public engine::DataAsset {
 public:
  std::vector<LevelGeneratorData*> _datas;  // by level number; the assets are the database's
  engine::TemplateRef _townPortal;          // both portals are copies of it

  // Run time. The entrance of the level built now (hidden while it stands), and what was made
  // for it: the tiles with their groups and the start portal, then the end portal apart.
  engine::Ref<engine::Object> _levelEntrance;
  std::vector<engine::Ref<engine::Object>> _instantiatedLevel;
  engine::Ref<engine::Object> _endPortal;

  // Raised after a level was built, after it was torn down, and when the end portal was reached
  // (before the tear-down).
  engine::Event<> OnLevelBuilt;
  engine::Event<> OnLevelDestroyed;
  engine::Event<> OnEndReached;

  void OnAssetLoaded() override;

  // Lays out level `level` (an index into _datas) with `tileLength` tiles that carry a group and
  // the difficulty budget `difficulty`, from `tileStartingPoint` (world); the start portal stands
  // at tileStartingPoint + backPortalPoint. A level still standing is torn down first. A level
  // number without data, or data without a tile, is logged and builds nothing.
  void Generate(int level, int difficulty, int tileLength, engine::Vec3 tileStartingPoint,
                engine::Vec3 backPortalPoint, engine::Object* levelEntrance);
  // Shows the entrance again and removes everything built for the level, end portal included.
  void DestroyLevel();

  [[nodiscard]] bool HasLevel() const;

 private:
  engine::Object* Clone(const engine::TemplateRef& templ, engine::Vec3 position);
};

}  // namespace Tillwork::LevelGeneration
