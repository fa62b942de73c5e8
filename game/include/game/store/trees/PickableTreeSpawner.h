#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/kit/pickables/SeedSlot.h"
#include "game/kit/stations/PickableCollectorBase.h"

class PickableTreeCollector;

// A cocoa tree: grows a pod in its first free seed slot every growth interval and keeps the grown
// pods on its pile; the player standing at it opens the collection zone that hands them out.
class PickableTreeSpawner : public Tillwork::PickableCollectorBase {
 public:
  Tillwork::Pools::PickablePoolerSO* _poolerSO = nullptr;  // the kind that grows
  engine::Ref<engine::Object> _stackingPoint;              // read by no step of the tree
  std::vector<std::shared_ptr<Tillwork::Pickables::SeedSlot>>
      seedSpawnerPositions;       // in registration order
  float _oreExtractionSec = 0.f;  // seconds of growth time of one pod (0 to 30)
  engine::Ref<PickableTreeCollector> _pickableTreeCollector;  // the collection zone, a child
  float _currentTimer = 0.f;                                  // seconds of growth counted so far
  int32_t _workSpeedMultiplier = 0;  // divides the growth time by (this + 1); nothing raises it
  bool isCocaoSeed = false;          // employees work only at trees where this is set

  static constexpr float kGrowSeconds = 1.f;  // a pod scales up from nothing over this time

  [[nodiscard]] Tillwork::Pools::PickablePoolerSO* GetPool() override { return _poolerSO; }
  // Moves nothing: waits one frame and ends (pods leave through the collection zone).
  [[nodiscard]] engine::Routine CollectFromPlayer(
      engine::Ref<Tillwork::InventoryManager> inventoryManager) override;

  [[nodiscard]] bool HasUncollectedSeeds() const;
  // The first free slot in list order, or null.
  [[nodiscard]] std::shared_ptr<Tillwork::Pickables::SeedSlot> HasEmptySeedSlot() const;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;

 private:
  // HasEmptySeedSlot's slot as it is kept, or null.
  [[nodiscard]] const std::shared_ptr<Tillwork::Pickables::SeedSlot>* FirstEmptySeedSlot() const;
  void Spawn(const std::shared_ptr<Tillwork::Pickables::SeedSlot>& slot);
  [[nodiscard]] static bool IsPlayer(const engine::Collider& other);
  void SetZoneActive(bool active);
};
