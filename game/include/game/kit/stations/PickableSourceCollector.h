#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>
#include <engine/Routine.h>

namespace Tillwork {

class InventoryManager;
class PickableCollectorBase;

// A trigger zone that hands the items of a station's pile to the carriers standing in it, one
// per `_pickTime` seconds; employees take one item through AI_Collect.
class PickableSourceCollector : public engine::Component {
 public:
  engine::Ref<PickableCollectorBase>
      _pickableCollectorBase;    // the station whose pile is handed out
  float _pickTime = 0.f;         // seconds of pause after each item handed out (0 to 20)
  engine::Wait _waitForSeconds;  // _pickTime as it was on creation
  engine::Ref<InventoryManager> _inventoryManager;  // unused by every operation
  engine::RoutineHandle _collectRoutine;            // the give routine of the last carrier to enter

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Gives one item per tick to `inventory` while it can take one; runs until stopped.
  [[nodiscard]] engine::Routine Co_Collect(engine::Ref<InventoryManager> inventory);
  // Gives `inventory` at most one item, only when it can take it; never waits.
  [[nodiscard]] engine::Routine AI_Collect(engine::Ref<InventoryManager> inventory);

 private:
  // Pops one item for `inventory` and adds it; false when the station's pile was empty.
  bool GiveOne(InventoryManager& inventory, PickableCollectorBase& station);
};

}  // namespace Tillwork
