#include "engine/navigation/NavMeshStatic.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

// Joining or leaving the set of statics schedules a bake; the system reads the colliders then.
void NavMeshStatic::OnEnable() { NavigationSystem::Of(GetWorld()).AddStatic(*this); }

void NavMeshStatic::OnDisable() {
  if (system_) system_->RemoveStatic(*this);
}

}  // namespace engine
