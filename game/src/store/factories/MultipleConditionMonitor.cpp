/*
 * Shows how many items of each kind a multi-input machine still needs, one label per recipe entry.
 * Awake pairs labels with pools and writes the starting counts; after that the text changes only
 * when the machine's Collected or Produced event fires. OnEnable and OnDisable hold that
 * subscription, and a flag keeps a second enable from adding the handlers twice.
 */
#include "game/store/factories/MultipleConditionMonitor.h"

#include <string>

#include <engine/Log.h>
#include <engine/Object.h>

#include "game/store/factories/PickableCollectorMultipleCondition.h"
#include "game/store/factories/PickableCollectorMultipleConditionRuleset.h"

namespace Tillwork::Pickables {

void MultipleConditionMonitor::Awake() {
  if (!_pickableCollectorMultipleCondition)
    _pickableCollectorMultipleCondition =
        GetObject().GetComponentInParent<PickableCollectorMultipleCondition>(true);
  // Emptied before the checks below, so an early return leaves no pairs and later events touch no
  // label.
  _pickableMonitors.clear();
  PickableCollectorMultipleCondition* producer = _pickableCollectorMultipleCondition.Get();
  const PickableCollectorMultipleConditionRuleset* ruleset = producer ? producer->Ruleset : nullptr;
  if (!ruleset) return;
  // Labels and recipe entries are matched by index, so both lists must have the same length and
  // order.
  if (_itemCountTexts.size() != ruleset->TypeCountPairs.size()) {
    engine::Log::Error(kNotEnoughTexts);
    return;
  }
  for (size_t i = 0; i < _itemCountTexts.size(); ++i) {
    const TypeCountPair& pair = ruleset->TypeCountPairs[i];
    _pickableMonitors.emplace_back(pair.PickablePooler, _itemCountTexts[i]);
    if (engine::Label* label = _itemCountTexts[i].Get()) label->SetText(std::to_string(pair.Count));
  }
}

void MultipleConditionMonitor::OnEnable() {
  PickableCollectorMultipleCondition* producer = _pickableCollectorMultipleCondition.Get();
  if (!producer || subscribed_) return;
  producer->Collected.Add(this, &MultipleConditionMonitor::OnCollected);
  producer->Produced.Add(this, &MultipleConditionMonitor::OnProduced);
  subscribed_ = true;
  subscribedTo_ = producer;
}

void MultipleConditionMonitor::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  // The producer may have gone first (its scene unloading).
  if (_pickableCollectorMultipleCondition.Get() != subscribedTo_) return;
  // The raw pointer is used only after the reference has returned the same address, which shows
  // the machine still exists.
  subscribedTo_->Collected.Remove(this, &MultipleConditionMonitor::OnCollected);
  subscribedTo_->Produced.Remove(this, &MultipleConditionMonitor::OnProduced);
}

// The count is what is still needed, not what was delivered: with 3 needed, the first item shows
// 2.
void MultipleConditionMonitor::OnCollected(Pools::PickablePoolerSO* pool, int count) {
  for (auto& [p, label] : _pickableMonitors)
    if (p == pool)
      if (engine::Label* l = label.Get()) l->SetText(std::to_string(count));
}

// Writes the recipe's full counts again, finding each by pool rather than by index.
void MultipleConditionMonitor::OnProduced() {
  PickableCollectorMultipleCondition* producer = _pickableCollectorMultipleCondition.Get();
  if (!producer || !producer->Ruleset) return;
  for (auto& [p, label] : _pickableMonitors)
    for (const TypeCountPair& pair : producer->Ruleset->TypeCountPairs)
      if (pair.PickablePooler == p)
        if (engine::Label* l = label.Get()) l->SetText(std::to_string(pair.Count));
}

}  // namespace Tillwork::Pickables
