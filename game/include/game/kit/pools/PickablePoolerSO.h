#pragma once
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/ObjectPoolerSO.h"

namespace Tillwork::Pickables {
class PickableData;
}

namespace Tillwork::Pools {

// The pool of one item kind; the pool is also what names the kind in every exchange.
class PickablePoolerSO : public ObjectPoolerSO<Pickables::Pickable> {
 public:
  // As the generic take; a new copy learns that this pool owns it.
  [[nodiscard]] Pickables::Pickable* TakeFromPool() override;

  // The kind's data as the template names it, without making an item.
  [[nodiscard]] Pickables::PickableData* PeekData() const;
  // The kind the template's Pickable names, without making an item; false when the template
  // names none (the code's default kind then applies to its copies) or cannot be read.
  [[nodiscard]] bool PeekKind(Pickables::PickableTypes& kind) const;

 private:
  mutable const engine::Template* _peeked = nullptr;  // the template _peekedData was read from
  mutable Pickables::PickableData* _peekedData = nullptr;
};

}  // namespace Tillwork::Pools
