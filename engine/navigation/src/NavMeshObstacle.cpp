#include "engine/navigation/NavMeshObstacle.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

// The obstacle's crowd entry lives in the system; it is placed anew every frame.
void NavMeshObstacle::OnEnable() { NavigationSystem::Of(GetWorld()).AddObstacle(*this); }

void NavMeshObstacle::OnDisable() {
  if (system_) system_->RemoveObstacle(*this);
}

}  // namespace engine
