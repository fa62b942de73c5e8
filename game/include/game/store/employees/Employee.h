#pragma once
// A hired worker: walks on its path-finding agent and carries on its own stack, repeating one
// loop: search for a job, walk to where it starts, take one item, walk to where it goes, hand it
// over, search again. Jobs in a fixed order of preference: a factory with a finished product
// (its product goes to the factory's shelf), else a cocoa tree with a grown pod (the pod goes,
// with equal chance, to the cocoa factory or to the first shelf when that takes pods).
//
// The stations are found by scene-wide searches at the first frame and again after every unlock
// zone opens (any Unlocker's unlock event, the chain's own included), so an employee hired before
// an area opened serves it once it is open. No reservation and no balancing: several employees
// may take the same job.
//
// Every hand-over (the output zone's AI_Collect, the stockpiler's CollectFromAI, the tree's
// GiveToAI, the shelf's GiveToAI) runs under the employee, so it ends with the employee's object.
#include <cstdint>
#include <vector>

#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Ref.h>
#include <engine/Routine.h>

#include "game/store/employees/DeliveryState.h"
#include "game/store/employees/EmployeeState.h"
#include "game/store/employees/JobTypes.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine
namespace Tillwork {
class InventoryManager;
class Unlocker;
namespace Pools {
class PickablePoolerSO;
}
}  // namespace Tillwork
class Factory;
class MarketShelf;
class PickableTreeSpawner;

class Employee : public engine::Component {
 public:
  ::EmployeeState EmployeeState = ::EmployeeState::WAIT;         // designer's note, not read
  ::DeliveryState DeliveryState = ::DeliveryState::MARKETSHELF;  // designer's note, not read
  std::vector<engine::Ref<PickableTreeSpawner>> treeObjects;     // active trees, in search order
  std::vector<engine::Ref<MarketShelf>> marketShelves;           // active shelves, in search order
  std::vector<engine::Ref<Factory>> Factories;  // active factories, in search order
  engine::Ref<engine::NavMeshAgent> agent;      // walks the employee; set in the template
  engine::Ref<engine::Animator> animator;       // float "WalkSpeed"; set in the template
  bool HasFoundJob = false;                     // set whenever a job is found; not read
  JobTypes assignedJob = JobTypes::NONE;        // NONE while searching
  engine::Ref<Tillwork::InventoryManager>
      _inventoryManager;                                  // the carried stack; set in the template
  Tillwork::Pools::PickablePoolerSO* cocaoPod = nullptr;  // shared asset: the pods' pool
  engine::Ref<PickableTreeSpawner> jobAssignedTree;
  engine::Ref<MarketShelf> jobAssignedShelf;  // not used by the loop
  engine::Ref<Factory> jobAssignedFactory;
  engine::Ref<engine::Object> deliverDestination;  // not used by the loop
  engine::Ref<Factory> chocolateFactory;  // the last factory in list order whose input is cocaoPod
  bool collectingSeed = false;            // a tree job is under way
  bool droppingSeeds = false;             // not used by the loop
  bool droppingFactoryItem = false;       // a factory job is under way

  static constexpr float kArriveDistance = 1.f;  // world units, straight line in three dimensions

  // Clears the agent's stop, starts the walk animation and sends the agent to where
  // `destination` stands now. A null destination does nothing.
  void SetDestination(engine::Object* destination);
  // Tweens "WalkSpeed" from its value now to `value` over `duration` seconds (0: at the tween's
  // first update), beside any walk tween still running.
  void SetWalkAnimation(float value, float duration);
  // Arrived: the agent has a path and the employee stands at most kArriveDistance from the
  // agent's destination.
  [[nodiscard]] bool HasArrived() const;

  // The agent's speed becomes the template's speed + `bonus` (units/s). Set, never added: calling
  // it twice with the same bonus gives the same speed. The upgrade stations call it.
  void SetSpeedBonus(float bonus);
  // The visible pile's layer count becomes the template's count + `extra` (at least 1 layer).
  // Set, never added: calling it twice with the same value gives the same pile.
  void SetExtraLayers(int32_t extra);
  // The agent's speed and the pile's layer count as the template had them.
  [[nodiscard]] float TemplateSpeed() const { return baseSpeed_; }
  [[nodiscard]] int32_t TemplateLayers() const { return baseLayers_; }

  // Fills the three station lists from the active objects and chooses the cocoa factory.
  void FindStations();
  // The first job in the fixed order of preference; sets the job's station. A factory counts
  // when its output pile holds a product or the employee carries one of its kind.
  [[nodiscard]] JobTypes SearchJob();
  // The first shelf of the list when it takes cocoa pods and has a free slot, or null.
  [[nodiscard]] MarketShelf* FindMarketShelf() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  [[nodiscard]] engine::Routine CollectFromFactoryDeliverShelf();
  [[nodiscard]] engine::Routine GoToMarketShelf();
  [[nodiscard]] engine::Routine CollectCocaoEvent();
  [[nodiscard]] engine::Routine GiveSeedToFactory();
  [[nodiscard]] engine::Routine GiveSeedToMarketShelf();
  // The shelf a factory's products go to: its MarketShelfToGo, else the first open shelf of the
  // factory's output kind; null when there is none yet.
  [[nodiscard]] MarketShelf* ShelfOf(const Factory& factory) const;
  void CaptureTemplate();
  void OnZoneOpened() { searchAgain_ = true; }

  std::vector<engine::Ref<Tillwork::Unlocker>> zones_;  // whose unlock events this listens to
  float baseSpeed_ = 0.f;
  int32_t baseLayers_ = 1;
  bool templateCaptured_ = false;
  bool searchAgain_ = false;
  float walkTarget_ = -1.f;  // the last "WalkSpeed" asked for; -1 before the first
  bool hasLastTarget_ = false;
  engine::Vec3 lastTarget_{0.f};  // the agent's last requested destination
};
