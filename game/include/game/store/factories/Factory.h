#pragma once
#include <engine/Component.h>
#include <engine/Object.h>
#include <engine/Ref.h>

class MarketShelf;
namespace Tillwork::Pickables {
class PickableCollectorStockpiler;
}

// A factory of the store: forwards its production animation's moment to its stockpiler and
// holds the places employees go to. Sits on the object of the machine's animator, so the
// animation's event "Factory.ModifyItem" finds it.
class Factory : public engine::Component {
 public:
  engine::Ref<Tillwork::Pickables::PickableCollectorStockpiler> _pickableCollectorStockpiler;
  engine::Ref<MarketShelf> MarketShelfToGo;             // where employees carry the outputs
  engine::Ref<engine::Object> FactoryCollectTransform;  // where employees collect and deliver

  // One conversion at the outlet (the stockpiler's ModifyInstantiate).
  void ModifyItem();
  [[nodiscard]] Tillwork::Pickables::PickableCollectorStockpiler* ReturnStockPiler() const;
};
