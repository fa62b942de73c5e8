#pragma once
#include "engine/Component.h"

namespace engine {

class NavigationSystem;

// Marks an object whose colliders shape the walkable mesh: its enabled, non-trigger colliders,
// and with `includeChildren` those of its active descendants that have no NavMeshStatic of
// their own. Trigger volumes never count, so agents walk into stations' zones.
class NavMeshStatic : public Component {
 public:
  // true: ground that agents walk on where it is flat enough (floors, ramps);
  // false: an obstacle that blocks and that agents keep their radius away from (machines,
  // shelves, walls; its top is not walkable either).
  bool walkable = false;
  bool includeChildren = true;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  // The world's navigation (owned by the world); set while the system knows this component.
  NavigationSystem* system_ = nullptr;
  int slot_ = -1;  // in the system's list while enabled
  // The settings as the last look at the input found them: a change means a new bake.
  bool seenWalkable_ = false;
  bool seenIncludeChildren_ = true;
};

}  // namespace engine
