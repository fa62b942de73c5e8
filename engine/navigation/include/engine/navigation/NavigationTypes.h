#pragma once

namespace engine {

class TypeRegistry;

// Declares NavMeshAgent, NavMeshObstacle and NavMeshStatic to the data files.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace engine
