/*
 * Registers the store's sound board with the engine, so that scene data can fill its three sound
 * fields and scene events can call its four operations by name. Each string is tied to a member by
 * hand: renaming the C++ member leaves the registered name unchanged, while changing a string cuts
 * off the data and events that use it.
 */
#include "game/store/StoreRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/store/Sounds.h"

void RegisterStoreTypes(engine::TypeRegistry& r) {
  // The source is looked up on the object when the board is created, not set in the scene.
  r.Component<Sounds>("Sounds")
      .Doc("The store's sound board: pick-up, unlock and spending sounds.")
      .Field("pickUpSound", &Sounds::pickUpSound)
      .Doc("Played when the player picks an item up.")
      .Field("unlockSound", &Sounds::unlockSound)
      .Doc("Played when a zone opens.")
      .Field("spendSound", &Sounds::spendSound)
      .Doc("A spending sound; nothing plays it yet.")
      .Operation("PlayPickup", &Sounds::PlayPickup)
      .Doc("Plays the pick-up sound once.")
      .Operation("PlayUnlockSound", &Sounds::PlayUnlockSound)
      .Doc("Plays the unlock sound unless something is playing.")
      .Operation("PlaySpendMoney", &Sounds::PlaySpendMoney)
      .Doc("Called at each spending step; plays nothing.")
      .Operation("StopSound", &Sounds::StopSound)
      .Doc("Stops whatever the board plays.");
}
