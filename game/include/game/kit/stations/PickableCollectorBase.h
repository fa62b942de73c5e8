#pragma once
#include <vector>

#include <engine/Component.h>
#include <engine/ObjectStorage.h>
#include <engine/Ref.h>
#include <engine/Routine.h>

#include "game/kit/RowColumnHeight.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace Tillwork {

class InventoryManager;
namespace Pickables {
class Pickable;
}
namespace Pools {
class PickablePoolerSO;
}

// The base of every station that keeps a pile of items. A carrier entering the trigger volume
// starts the station's exchange routine; one handle is kept, that of the last carrier to enter.
class PickableCollectorBase : public engine::Component {
 public:
  Tillwork::RowColumnHeight RowColumnHeight;  // the grid of every pile of this station
  float JumpDuration = 0.3f;                  // seconds, of the jump into a pile (0.01 to 2)
  // The hand-out pile, last in first out: back() is the top. Subclasses empty it on creation. Its
  // room comes from the storage objects recycle, as a pile may outgrow its reserve mid-play.
  std::vector<engine::Ref<Pickables::Pickable>,
              engine::StorageAllocator<engine::Ref<Pickables::Pickable>>>
      spawnedPickables;
  engine::RoutineHandle _cor;  // the exchange routine of the last carrier to enter

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The station's exchange with one carrier, as a timed routine.
  [[nodiscard]] virtual engine::Routine CollectFromPlayer(
      engine::Ref<InventoryManager> inventoryManager) = 0;
  // The kind of the items handed out from spawnedPickables.
  [[nodiscard]] virtual Pools::PickablePoolerSO* GetPool() = 0;

  // Pops the top of the pile without moving it; null when the pile is empty.
  [[nodiscard]] Pickables::Pickable* GetPickable();
  [[nodiscard]] int PileCount() const { return static_cast<int>(spawnedPickables.size()); }

 protected:
  // An organised jump of `pickableItem` to cell `index` of this station's grid laid from
  // `pivotPoint`.
  void JumpOrganized(Pickables::Pickable& pickableItem, engine::Object& pivotPoint, int index);
  // The same, starting from `prepos` (see ArcadeIdleHelper::JumpOrganizedPrePositionSet).
  void JumpOrganizedPrePos(Pickables::Pickable& pickableItem, engine::Object& pivotPoint, int index,
                           const engine::Transform& prepos);
  // Jumps `item` onto spawnedPickables (cell = the pile's size) and pushes it.
  void PushToPile(Pickables::Pickable& item, engine::Object& pivotPoint);
  // Takes an item from `pool`, sets it at this station with no rotation and pushes it onto the
  // pile laid from `pivotPoint` (from the station itself when null). Nothing when the pool gives
  // none.
  void SpawnOntoPile(Pools::PickablePoolerSO* pool, engine::Object* pivotPoint);
};

}  // namespace Tillwork
