#pragma once
#include <cstdint>

#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/kit/stations/IUpgradable.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/kit/stations/PickableSourceSpawnerType.h"

namespace Tillwork {

// Produces items of one kind on a timer onto its pile; a PickableSourceCollector hands them out.
class PickableSourceSpawner : public PickableCollectorBase, public IUpgradable {
 public:
  Pools::PickablePoolerSO* _poolerSO = nullptr;  // the kind produced
  engine::Ref<engine::Object> _stackingPoint;    // the pile's pivot
  float _oreExtractionSec = 0.f;  // seconds between two items, before upgrades (0 to 30)
  Tillwork::PickableSourceSpawnerType PickableSourceSpawnerType =
      Tillwork::PickableSourceSpawnerType::Unlimited;
  bool canContinueSpawn = true;      // a limited source clears it for good once its pile was full
  float _currentTimer = 0.f;         // seconds counted toward the next item
  int32_t _workSpeedMultiplier = 0;  // upgrades received; divides the interval by (this + 1)

  [[nodiscard]] Pools::PickablePoolerSO* GetPool() override { return _poolerSO; }
  void Upgrade() override { ++_workSpeedMultiplier; }
  // Gives nothing: waits one frame and ends.
  [[nodiscard]] engine::Routine CollectFromPlayer(
      engine::Ref<InventoryManager> inventoryManager) override;

  void Awake() override;
  void Update() override;

 private:
  void Tick(float deltaTime);  // seconds
  void SpawnOne();
};

}  // namespace Tillwork
