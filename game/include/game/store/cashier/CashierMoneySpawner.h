#pragma once
#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/kit/stations/PickableCollectorBase.h"

// The cashier's money pile: one money item per unit paid; a source collector zone linked to it
// hands the pile out. It takes nothing from carriers.
class CashierMoneySpawner : public Tillwork::PickableCollectorBase {
 public:
  Tillwork::Pools::PickablePoolerSO* _poolerSO = nullptr;  // the money items
  engine::Ref<engine::Object> _stackingPoint;              // pivot of the money grid

  // Puts one money item on the pile.
  void Spawn();
  void SpawnXAmount(int x);
  [[nodiscard]] Tillwork::Pools::PickablePoolerSO* GetPool() override { return _poolerSO; }
  // Takes nothing: waits one frame and ends.
  [[nodiscard]] engine::Routine CollectFromPlayer(
      engine::Ref<Tillwork::InventoryManager> inventoryManager) override;

  void Awake() override;
};
