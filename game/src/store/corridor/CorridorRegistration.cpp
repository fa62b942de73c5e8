/*
 * Registers the side corridor's three component types for use in scenes. The gem and the hazard
 * act on contact and add no fields of their own, while the corridor component holds the references
 * that join the generator, the player's arrival and the camera.
 */
#include "game/store/corridor/CorridorRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/base/collectables/CollectableBase.h"
#include "game/store/corridor/CorridorHazard.h"
#include "game/store/corridor/Gem.h"
#include "game/store/corridor/SideCorridor.h"

#include <engine/ui/FollowCamera.h>

#include "game/kit/levelgen/LevelGenerator.h"

void RegisterCorridorTypes(engine::TypeRegistry& r) {
  r.Component<Gem>("Gem")
      .Doc(
          "A gem in the side corridor: collected once (one coin and a coin flying to the counter "
          "when it counts for the interface), then hidden.")
      .Base<CollectableBase>();
  r.Component<CorridorHazard>("CorridorHazard")
      .Doc(
          "An obstacle in the side corridor: the player walking into its trigger volume fails the "
          "stage. Other bodies are ignored.");
  // Without the generator no level event reaches this component, and without the arrival point the
  // player stays where it was when the corridor is built, hence both are required. The store floor
  // point is a plain position, not a reference, so it does not follow when the floor is moved.
  r.Component<SideCorridor>("SideCorridor")
      .Doc(
          "Makes the side corridor a stage: building it opens a stage and puts the player on its "
          "first tile, its end succeeds the stage; the end panels' return tears it down, and "
          "leaving by the start portal puts the player back on the store floor.")
      .Field("generator", &SideCorridor::generator)
      .Doc("The corridor's level generator.")
      .Required()
      .Field("arrivalPoint", &SideCorridor::arrivalPoint)
      .Doc("Where the player lands when the corridor is built.")
      .Required()
      .Field("storeFloorPoint", &SideCorridor::storeFloorPoint)
      .Unit("units")
      .Doc(
          "Where on the store floor the player comes back to when the corridor is left other than "
          "by its end.")
      .Field("followCamera", &SideCorridor::followCamera)
      .Doc(
          "The camera that follows the player, let go of its store clamp while the corridor "
          "stands; none to leave it.");
}
