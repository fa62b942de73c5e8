#pragma once
#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Ref.h>

namespace engine {
class Collider;
}

namespace Tillwork::LevelGeneration {

class LevelGenerator;

// The entrance of a side level: the player walking in has the generator build it. The entrance
// is hidden while the level stands.
class LevelGenerationTrigger : public engine::Component {
 public:
  LevelGenerator* _levelGenerator = nullptr;        // the asset database's
  engine::Ref<engine::Object> _levelStartingPoint;  // where the first tile is placed
  engine::Vec3 _backPortalSpawnPoint{0.f};          // the start portal, from the starting point
  int _level = 0;                                   // index into the generator's level data
  int _difficulty = 0;                              // the difficulty budget
  int _tileLength = 0;                              // tiles that carry a group

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Tillwork::LevelGeneration
