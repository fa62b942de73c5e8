#include "engine/navigation/NavigationTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshStatic.h"

namespace engine {

void RegisterNavigationTypes(TypeRegistry& registry) {
  registry.Component<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Operation("SetIsStopped", &NavMeshAgent::SetIsStopped)
      .Operation("ResetPath", &NavMeshAgent::ResetPath);
  registry.Component<NavMeshObstacle>("NavMeshObstacle")
      .Field("radius", &NavMeshObstacle::radius)
      .Field("height", &NavMeshObstacle::height);
  registry.Component<NavMeshStatic>("NavMeshStatic")
      .Field("walkable", &NavMeshStatic::walkable)
      .Field("includeChildren", &NavMeshStatic::includeChildren);
}

}  // namespace engine
