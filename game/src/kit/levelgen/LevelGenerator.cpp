#include "game/kit/levelgen/LevelGenerator.h"

// The budget steers each middle tile's group: while the budget is below what the remaining
// tiles would cost at the top level (remaining × MaxLevel), a level below the top is drawn at
// random and paid for; otherwise the tile gets a top-level group and pays MaxLevel. The budget
// may go negative. A level is therefore tileLength + 2 tiles: a bare first tile, the middle
// ones, and a bare last tile with the end portal.
//
// The end portal is torn down with the level too: left standing, every visit would leave a
// stray portal that teleports whoever walks into it.

#include <string>

#include <engine/Log.h>
#include <engine/Transform.h>
#include <engine/World.h>

#include "game/kit/levelgen/LevelGeneratorData.h"
#include "game/kit/levelgen/Portal.h"
#include "game/kit/levelgen/Tile.h"

namespace Tillwork::LevelGeneration {

void LevelGenerator::OnAssetLoaded() {
  _levelEntrance = nullptr;
  _instantiatedLevel.clear();
  _endPortal = nullptr;
}

bool LevelGenerator::HasLevel() const {
  for (const auto& o : _instantiatedLevel)
    if (o.Get()) return true;
  return _endPortal.Get() != nullptr;
}

engine::Object* LevelGenerator::Clone(const engine::TemplateRef& templ, engine::Vec3 position) {
  engine::World* world = GetWorld();
  if (!world || !templ) return nullptr;
  engine::Object* o = world->Instantiate(templ);
  if (!o) return nullptr;
  o->GetTransform().SetPosition(position);
  o->GetTransform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  return o;
}

void LevelGenerator::Generate(int level, int difficulty, int tileLength,
                              engine::Vec3 tileStartingPoint, engine::Vec3 backPortalPoint,
                              engine::Object* levelEntrance) {
  if (level < 0 || level >= static_cast<int>(_datas.size()) ||
      !_datas[static_cast<size_t>(level)]) {
    engine::Log::Error("level generator \"" + AssetName() + "\" has no data for level " +
                       std::to_string(level));
    return;
  }
  const LevelGeneratorData& data = *_datas[static_cast<size_t>(level)];
  if (!data.GetTile()) {
    engine::Log::Error("level generator \"" + AssetName() + "\": the data \"" + data.AssetName() +
                       "\" has no tile");
    return;
  }
  if (HasLevel()) DestroyLevel();

  _levelEntrance = levelEntrance;
  if (levelEntrance) levelEntrance->SetActive(false);

  if (engine::Object* start = Clone(_townPortal, tileStartingPoint + backPortalPoint)) {
    if (auto* portal = start->GetComponent<Portal>()) portal->Initialize(this, false);
    _instantiatedLevel.emplace_back(start);
  }

  // The tile just placed, and where the next one begins.
  engine::Object* tileObject = Clone(data.GetTile(), tileStartingPoint);
  auto endOf = [](engine::Object* o, engine::Vec3 fallback) {
    const Tile* tile = o ? o->GetComponent<Tile>() : nullptr;
    const engine::Object* end = tile ? tile->GetEndPoint() : nullptr;
    return end ? end->GetTransform().Position() : fallback;
  };
  if (tileObject) _instantiatedLevel.emplace_back(tileObject);
  engine::Vec3 end = endOf(tileObject, tileStartingPoint);

  const int maxLevel = data.MaxLevel();
  int budget = difficulty;
  for (int k = 1; k <= tileLength; ++k) {
    const int remaining = tileLength - k + 1;
    tileObject = Clone(data.GetTile(), end);
    if (!tileObject) break;
    _instantiatedLevel.emplace_back(tileObject);
    int groupLevel = maxLevel;
    if (budget < remaining * maxLevel) {
      engine::World* world = GetWorld();
      groupLevel = world ? world->GetRandom().Range(0, maxLevel) : 0;  // the top is never drawn
    }
    budget -= groupLevel;
    if (Tile* tile = tileObject->GetComponent<Tile>())
      (void)tile->SpawnGroup(data.GetGroup(groupLevel));
    end = endOf(tileObject, end);
  }

  tileObject = Clone(data.GetTile(), end);
  if (tileObject) {
    _instantiatedLevel.emplace_back(tileObject);
    if (Tile* tile = tileObject->GetComponent<Tile>())
      _endPortal = tile->SpawnPortal(_townPortal, this);
  }
  OnLevelBuilt.Invoke();
}

void LevelGenerator::DestroyLevel() {
  if (engine::Object* entrance = _levelEntrance.Get()) entrance->SetActive(true);
  engine::World* world = GetWorld();
  if (world) {
    for (const auto& ref : _instantiatedLevel)
      if (engine::Object* o = ref.Get()) world->Destroy(o);
    if (engine::Object* o = _endPortal.Get()) world->Destroy(o);
  }
  _instantiatedLevel.clear();
  _endPortal = nullptr;
  OnLevelDestroyed.Invoke();
}

}  // namespace Tillwork::LevelGeneration
