#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <engine/Component.h>
#include <engine/audio/AudioClip.h>
#include <engine/Ref.h>
#include <engine/Routine.h>

#include "game/store/market/ShelfSlot.h"

namespace Tillwork {
class InventoryManager;
namespace Pools {
class PickablePoolerSO;
}
}  // namespace Tillwork

// A display shelf: a carrier standing in its volume unloads items of the shelf's kind into free
// slots, in slot order. Only carriers with a mover (the player, employees) start transfers.
// Slots are declared one way or the other: listed in ShelfSlots or as ShelfSlot objects under the
// shelf, or by count through a ShelfSlotLayout on the shelf or under it, which makes the slot
// objects on creation.
class PickableMarketShelfBase : public engine::Component {
 public:
  float _sellRate = 1.f;                                        // transfers per second (> 0)
  Tillwork::Pools::PickablePoolerSO* pickableToSend = nullptr;  // the kind taken from carriers
  engine::AudioClip* dropSound = nullptr;  // a product placed on the shelf; shared asset, optional
  engine::RoutineHandle _cor;              // the transfer routine started last
  std::vector<engine::Ref<ShelfSlot>> ShelfSlots;  // fill and empty order
  int32_t MaximumCapacityOfShelf = 0;              // the number of slots, set on creation
  int32_t currentCapacityOfShelf = 0;              // items placed and not yet handed out
  std::string marketShelfPng;  // name of the product's picture, for customers' thought bubbles

  void Awake() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The first free slot in list order, or null.
  [[nodiscard]] ShelfSlot* ReturnEmptySlot() const;
  // The transfer routine for `inventoryManager`, for the caller to start.
  [[nodiscard]] engine::Routine GiveToAI(engine::Ref<Tillwork::InventoryManager> inventoryManager);

  // What is wrong with how the data declares the slots (both one by one and by count), or empty.
  [[nodiscard]] std::string SlotDeclarationFault() const;

  // Places an item just taken from a carrier.
  virtual void OnJump(Tillwork::Pickables::Pickable& pickable) = 0;

 protected:
  engine::Wait _waitForSeconds;  // 1 / _sellRate as it was on creation

  // The inventory of a body that may start a transfer here, or null.
  [[nodiscard]] static Tillwork::InventoryManager* TransferCarrier(engine::Collider& other);
};
