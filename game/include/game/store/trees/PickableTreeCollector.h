#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>
#include <engine/Routine.h>

namespace Tillwork {
class InventoryManager;
class PickableCollectorBase;
}  // namespace Tillwork

// A tree's collection zone: moves one pod at a time onto the stack of the carrier standing in
// it, `_pickTime` seconds apart; GiveToAI is the employees' direct hand-over.
class PickableTreeCollector : public engine::Component {
 public:
  engine::Ref<Tillwork::PickableCollectorBase> _pickableCollectorBase;  // the station handed out
  float _pickTime = 0.f;         // seconds of pause after each pod (0 to 20)
  engine::Wait _waitForSeconds;  // _pickTime as it was on creation
  engine::Ref<Tillwork::InventoryManager> _inventoryManager;  // unused by every operation
  engine::RoutineHandle _collectRoutine;  // the routine of the last carrier to enter

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // One pod to `inventory` when it can take one and the station has one; no wait.
  void GiveToAI(Tillwork::InventoryManager& inventory);

 private:
  [[nodiscard]] engine::Routine Collect(engine::Ref<Tillwork::InventoryManager> inventory);
};
