/*
 * Describes three navigation components to a type registry, pairing string names with pointers to
 * members and adding units and help text. The calls chain and their order matters: a Doc or Unit
 * belongs to the Component, Field or Operation just before it, so a new entry goes after the
 * previous one's Unit and Doc, never between them.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshStatic.h"

namespace engine {

// A pointer to member needs no object, so no component is created or read here. The strings are
// independent of the C++ names: renaming a member leaves its string unchanged.
void RegisterNavigationTypes(TypeRegistry& registry) {
  // Turning is in degrees, unlike Rigidbody's angular velocity in radians: 180 here is about 3.14
  // there. The two operations register methods, not stored values.
  registry.Component<NavMeshAgent>("NavMeshAgent")
      .Doc(
          "Walks this object along the navigation mesh to a destination, steering around other "
          "agents.")
      .Field("speed", &NavMeshAgent::speed)
      .Unit("units/s")
      .Doc("Top walking speed.")
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Unit("degrees/s")
      .Doc("How fast it turns to face the way it walks.")
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Unit("units/s²")
      .Doc("How fast it gets up to speed.")
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Unit("units")
      .Doc("Distance from the destination at which it stops.")
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Doc("Whether it slows down to stop at the stopping distance.")
      .Field("radius", &NavMeshAgent::radius)
      .Unit("units")
      .Doc("Its size for steering around others.")
      .Field("height", &NavMeshAgent::height)
      .Unit("units")
      .Doc("Its height.")
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Doc("Whether it turns the object to face the way it walks.")
      .Operation("SetIsStopped", &NavMeshAgent::SetIsStopped)
      .Doc("Stops the agent where it is (true) or lets it walk on (false).")
      .Operation("ResetPath", &NavMeshAgent::ResetPath)
      .Doc("Forgets the destination.");
  // Only a size is declared, in the same units as the agent's radius and height.
  registry.Component<NavMeshObstacle>("NavMeshObstacle")
      .Doc(
          "A body moved by other code (the player) that agents steer around and are kept clear of.")
      .Field("radius", &NavMeshObstacle::radius)
      .Unit("units")
      .Doc("Size of the space agents keep clear of.")
      .Field("height", &NavMeshObstacle::height)
      .Unit("units")
      .Doc("Height of that space.");
  // Both fields are switches, so neither takes a Unit; the extent comes from the colliders, not
  // from a radius and height.
  registry.Component<NavMeshStatic>("NavMeshStatic")
      .Doc(
          "Makes this object's colliders part of the navigation mesh: floor to walk on, or an "
          "obstacle.")
      .Field("walkable", &NavMeshStatic::walkable)
      .Doc("True: floor to walk on; false: an obstacle the mesh leaves out.")
      .Field("includeChildren", &NavMeshStatic::includeChildren)
      .Doc("Whether the colliders of its descendants count too.");
}

}  // namespace engine
