#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>

namespace Tillwork::Pickables {
class PickableCollectorMultipleCondition;
}

// Forwards the production moment of a multiple-condition machine's animation to its producer.
// Sits on the object of the machine's animator, so "FactoryMultipleCondition.ModifyItem" finds it.
class FactoryMultipleCondition : public engine::Component {
 public:
  engine::Ref<Tillwork::Pickables::PickableCollectorMultipleCondition> _pickableCollectorStockpiler;

  void ModifyItem();  // one output (ProduceOutput)
};
