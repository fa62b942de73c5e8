/*
 * Asks the generator for a level when the player's body enters, handing over its own object as the
 * entrance to hide.
 */
#include "game/kit/levelgen/LevelGenerationTrigger.h"

#include <engine/Transform.h>

#include "game/kit/levelgen/LevelGenerator.h"
#include "game/kit/levelgen/Portal.h"

namespace Tillwork::LevelGeneration {

void LevelGenerationTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!_levelGenerator || !PlayerBodyOf(other)) return;
  const engine::Object* start = _levelStartingPoint.Get();
  // Without a starting point object, the first tile goes where the entrance stands.
  const engine::Vec3 at = start ? start->GetTransform().Position() : GetTransform().Position();
  _levelGenerator->Generate(_level, _difficulty, _tileLength, at, _backPortalSpawnPoint,
                            &GetObject());
}

}  // namespace Tillwork::LevelGeneration
