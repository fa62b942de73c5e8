#pragma once
#include <utility>
#include <vector>

#include <engine/Component.h>
#include <engine/Label.h>
#include <engine/Ref.h>

namespace Tillwork::Pools {
class PickablePoolerSO;
}

namespace Tillwork::Pickables {

class PickableCollectorMultipleCondition;

// The labels over a multiple-condition producer: per input kind, how many items are still
// needed; after a production, the recipe's counts again.
class MultipleConditionMonitor : public engine::Component {
 public:
  engine::Ref<PickableCollectorMultipleCondition>
      _pickableCollectorMultipleCondition;                  // from the parents when empty
  std::vector<engine::Ref<engine::Label>> _itemCountTexts;  // one per recipe pair, in its order
  std::vector<std::pair<Pools::PickablePoolerSO*, engine::Ref<engine::Label>>> _pickableMonitors;

  static constexpr const char* kNotEnoughTexts =
      "Not enough text fields to monitor! Add new text fields so monitor can show them";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCollected(Pools::PickablePoolerSO* pool, int count);
  void OnProduced();
  bool subscribed_ = false;
  // The producer listened to; not owned, and it may go first: used only while the Ref to it
  // still resolves to it.
  PickableCollectorMultipleCondition* subscribedTo_ = nullptr;
};

}  // namespace Tillwork::Pickables
