#pragma once
#include <engine/Ref.h>
#include <engine/audio/AudioClip.h>

#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/counters/RuntimeResourceUIVariable.h"
#include "game/kit/inventory/InventoryBase.h"

namespace Tillwork {

// The money store: items fly to the carrier and vanish; each money item adds 1 to the money.
// A money item that has arrived goes back to its pool and leaves the store, so the store holds
// only what is still on its way (and never fills up for good).
class InventoryInvisible : public InventoryBase {
 public:
  int _capacity = 0;  // items held at most
  DataAssets::SaveableRuntimeIntVariable* money = nullptr;
  bool IsPlayer = false;  // the player's store plays the pick-up sound
  // What the player's store plays for money instead of the pick-up sound; none: the pick-up sound.
  engine::AudioClip* moneyPickUpSound = nullptr;  // shared asset
  // Told of every money item counted, with where it reached the carrier, so that a coin flies to
  // the money counter on the interface; none: the counter shows the new value at once.
  DataAssets::RuntimeResourceUIVariable* _resourceUI = nullptr;

 protected:
  void MovePickable(Pickables::Pickable* p) override;
  [[nodiscard]] bool IsCapacityFull(Pools::PickablePoolerSO* pool) override;
};

}  // namespace Tillwork
