#pragma once

namespace Tillwork {

namespace Pickables {
class Pickable;
}
namespace Pools {
class PickablePoolerSO;
}

// Something items of one kind can be collected from, one at a time.
class IPickableCollectable {
 public:
  virtual ~IPickableCollectable() = default;
  [[nodiscard]] virtual Pools::PickablePoolerSO* GetPool() = 0;
  [[nodiscard]] virtual Pickables::Pickable* Collect() = 0;
};

}  // namespace Tillwork
