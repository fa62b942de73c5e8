#pragma once
// A producer that needs several input kinds in set counts. A carrier standing in its volume gives
// one needed item per frame, which flies into the entry of its kind and vanishes; each intake
// lowers its kind's remaining count, and whenever one kind's count is used up the machine earns
// one production credit and every count starts over. So a carrier with one kind alone earns a
// credit per quota of that kind. Each production moment of its animation makes one output and
// spends two credits; the animation stops when the credits are spent.
#include <cstdint>
#include <utility>
#include <vector>

#include <engine/Event.h>
#include <engine/Object.h>
#include <engine/Ref.h>
#include <engine/audio/AudioClip.h>

#include "game/kit/stations/PickableCollectorBase.h"

namespace engine {
class Animator;
}

namespace Tillwork::Pickables {

class PickableCollectorMultipleConditionRuleset;

class PickableCollectorMultipleCondition : public PickableCollectorBase {
 public:
  // After each intake: the kind taken and its remaining count. Raised only with listeners.
  engine::Action<Pools::PickablePoolerSO*, int> Collected;
  engine::Action<> Produced;                                     // after each output
  PickableCollectorMultipleConditionRuleset* Ruleset = nullptr;  // shared asset: the recipe
  engine::Ref<engine::Object> _modifiedStockpilePoint;           // unused
  engine::Ref<engine::Object> UnmodifyTransform;                 // entry of CHOCALATEPACKAGE items
  engine::Ref<engine::Object> UnmodifyTransformSecondProduct;    // entry of HAZELNUT items
  engine::Ref<engine::Object> ModifyTransform;                   // where each output appears
  engine::AudioClip* produceSound = nullptr;      // an output made; shared asset, optional
  engine::Ref<engine::Animator> machineAnimator;  // carries the bool "canProduce"
  float _stockpileEveryXSec = 0.f;  // seconds from an intake to "canProduce" on (0 to 20)
  float _jumpHeight = 0.f;          // unused (0 to 20)
  // Remaining count per kind, in ruleset order.
  std::vector<std::pair<Pools::PickablePoolerSO*, int32_t>> _neededResources;
  float _currentModifiedItemTimer = 0.f;  // unused
  float _currentStockpilingTimer = 0.f;   // zeroed at each intake; nothing reads it
  int32_t _workSpeedMultiplier = 0;       // unused
  int32_t firstProductEntryCount = 0, secondProductEntryCount = 0;                // unused
  int32_t maximumFirstProductEntryCount = 0, maximumSecondProductEntryCount = 0;  // unused
  int32_t amountToProduce = 0;  // production credits; may go below 0

  static constexpr float kEntrySeconds = 0.1f;  // an input's jump into its entry
  static constexpr int32_t kCreditsPerOutput = 2;

  [[nodiscard]] Pools::PickablePoolerSO* GetPool() override;
  // One needed item per frame from the carrier, until stopped; no interval, no capacity.
  [[nodiscard]] engine::Routine CollectFromPlayer(engine::Ref<InventoryManager> inventory) override;
  // One output at ModifyTransform, whatever the credits; spends two of them.
  void ProduceOutput();
  void ResetNeededResources();
  // The first kind, in ruleset order, still needed and held by the carrier.
  [[nodiscard]] bool GetNeededPickable(const InventoryManager& inventory,
                                       Pools::PickablePoolerSO*& pool) const;
  // The remaining count of `pool`; 0 for a kind the recipe does not list.
  [[nodiscard]] int32_t Remaining(const Pools::PickablePoolerSO* pool) const;

  void Awake() override;

 private:
  void SetCanProduce(bool on);
  [[nodiscard]] engine::Object* EntryOf(const Pickable& item) const;
};

}  // namespace Tillwork::Pickables
