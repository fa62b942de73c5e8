#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class NavigationSystem;

// A body that the crowd's agents steer around but that does not walk the mesh itself: a
// character moved by other code (the player, by physics). Each frame, before the crowd moves,
// the system shows the crowd a circle of `radius` where the object stands, moving at the
// object's velocity over the last frame, so agents plan their avoidance around it and are kept
// out of it when they still touch; the crowd never moves the obstacle. Several agents may press
// it, and none pushes it away. Disabled or destroyed, it leaves the crowd.
class NavMeshObstacle : public Component {
 public:
  float radius = 0.4f;  // world units, kept clear by agents (their own radius comes on top)
  float height = 1.8f;  // world units: agents pass over or under nothing shorter

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  // The world's navigation (owned by the world); set while the system knows this component.
  NavigationSystem* system_ = nullptr;
  int slot_ = -1;        // in the system's list while enabled
  int crowdIndex_ = -1;  // in the crowd; -1 while there is no mesh
  bool seen_ = false;    // `last_` holds where it stood at the last frame
  Vec3 last_{0.f};
};

}  // namespace engine
