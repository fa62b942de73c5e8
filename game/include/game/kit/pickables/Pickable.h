#pragma once
#include <memory>

#include <engine/Component.h>
#include <engine/Math.h>

#include "game/kit/pickables/PickableTypes.h"

class PickableOffsetSO;

namespace Tillwork::Pools {
class PickablePoolerSO;
}

namespace Tillwork::Pickables {

class PickableData;
class SeedSlot;

// An item that characters carry and stations stack, recycled through the pool of its kind.
class Pickable : public engine::Component {
 public:
  Pickables::PickableData* _pickableData = nullptr;
  engine::Vec3 _defaultLocalScale{1.f};           // the local scale when the object was made
  bool isPickableSeed = false;                    // a pod that grows on a tree
  std::shared_ptr<Pickables::SeedSlot> SeedSlot;  // the tree slot it hangs in, if any
  Pickables::PickableTypes PickableTypes = Pickables::PickableTypes::COCAOSEED;
  ::PickableOffsetSO* PickableOffsetSo = nullptr;

  // The pool that made this item; set once, by that pool.
  [[nodiscard]] Pools::PickablePoolerSO* Pool() const { return _pool; }
  void SetPool(Pools::PickablePoolerSO* pool) { _pool = pool; }
  [[nodiscard]] Pickables::PickableData* PickableData() const { return _pickableData; }
  [[nodiscard]] const engine::Vec3& DefaultScale() const { return _defaultLocalScale; }
  [[nodiscard]] int GetSellValue() const;

  // Default scale back, tweens killed without completing, then back to the pool.
  void ReleasePool();

  void Awake() override;

 private:
  Pools::PickablePoolerSO* _pool = nullptr;
};

}  // namespace Tillwork::Pickables
