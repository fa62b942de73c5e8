#pragma once
#include <vector>

#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/kit/stations/PickableCollectorBase.h"

// The trash bin: a station that takes the kinds it knows from a carrier standing at it, one
// item of each kind per physics step, and throws them in. An item jumps into the bin's grid
// (cell = the number of items still on their way in) and, once it has landed, goes back to its
// pool: the bin keeps nothing, so it neither grows without bound nor keeps items out of play.
class TrashCollector : public Tillwork::PickableCollectorBase {
 public:
  // The kinds the bin takes, in the order a pass takes them.
  std::vector<Tillwork::Pools::PickablePoolerSO*> allPickablesInTheScene;
  // Items on their way into the bin, in the order they were thrown; each leaves on landing.
  std::vector<engine::Ref<Tillwork::Pickables::Pickable>> _unmodifiedItems;
  engine::Ref<engine::Object> _unmodifiedStockpilePoint;  // the pivot of the bin's grid

  // One pass: one item of each accepted kind the carrier holds, then a frame's wait.
  [[nodiscard]] engine::Routine CollectFromPlayer(
      engine::Ref<Tillwork::InventoryManager> inventoryManager) override;
  // The bin hands nothing out: no pool.
  [[nodiscard]] Tillwork::Pools::PickablePoolerSO* GetPool() override { return nullptr; }

  // A carrier standing in the volume starts a fresh pass every physics step, the step it enters
  // on included; its handle replaces the stored one, which the carrier's leaving stops. The
  // physics reports a stay on the entering step too, so the entry itself starts nothing: one
  // pass per step.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void Awake() override;

  [[nodiscard]] int ItemsOnTheirWay() const { return static_cast<int>(_unmodifiedItems.size()); }

 private:
  void ThrowIn(Tillwork::Pickables::Pickable& item);
  void Landed(Tillwork::Pickables::Pickable* item);
};
