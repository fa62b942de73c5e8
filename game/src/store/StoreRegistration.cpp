#include "game/store/StoreRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/store/Sounds.h"

void RegisterStoreTypes(engine::TypeRegistry& r) {
  // The source is looked up on the object when the board is created, not set in the scene.
  r.Component<Sounds>("Sounds")
      .Field("pickUpSound", &Sounds::pickUpSound)
      .Field("unlockSound", &Sounds::unlockSound)
      .Field("spendSound", &Sounds::spendSound)
      .Operation("PlayPickup", &Sounds::PlayPickup)
      .Operation("PlayUnlockSound", &Sounds::PlayUnlockSound)
      .Operation("PlaySpendMoney", &Sounds::PlaySpendMoney)
      .Operation("StopSound", &Sounds::StopSound);
}
