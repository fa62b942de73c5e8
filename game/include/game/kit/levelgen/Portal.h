#pragma once
#include <engine/Component.h>

namespace engine {
class Collider;
}

namespace Tillwork::LevelGeneration {

class LevelGenerator;

// A way out of a side level: the player walking in tears the level down; a teleporting portal
// (the one at the end) first puts the player at the world's origin.
class Portal : public engine::Component {
 public:
  LevelGenerator* _levelGenerator = nullptr;  // the asset database's
  bool _shouldTeleport = false;

  void Initialize(LevelGenerator* blg, bool shouldTeleport);
  void OnTriggerEnter(engine::Collider& other) override;
};

// The player's mover on the entering body's object, or null: only the player walks into side
// levels (an employee's mover is of another type; customers carry none).
[[nodiscard]] engine::Object* PlayerBodyOf(engine::Collider& other);

}  // namespace Tillwork::LevelGeneration
