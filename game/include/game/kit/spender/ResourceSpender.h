#pragma once
#include <utility>
#include <vector>

#include <engine/Component.h>

#include "game/kit/spender/ResourceSpenderData.h"

namespace engine {
class Transform;
}

namespace Tillwork {

// On the player: lowers the saved amount of a resource and throws a coin visual from the
// player to where the resource goes, one per `_visualFeedbackSpawnRate` units spent.
class ResourceSpender : public engine::Component {
 public:
  std::vector<ResourceSpenderData> _resourceSpenderDatas;  // each pool at most once
  int _visualFeedbackSpawnRate = 0;                        // units spent per coin visual (0 to 100)
  float _jumpHeight = 0.f;    // jump power of a coin visual, world units
  float _jumpDuration = 0.f;  // seconds
  // Built from the table on creation; a handful of entries, so a flat list.
  std::vector<std::pair<Pools::PickableResourcePoolerSO*, DataAssets::SaveableRuntimeIntVariable*>>
      _spendableResources;
  int _spawnCount = 0;  // units spent since the last coin visual

  void Awake() override;

  // Takes `amount` from the resource named by `pickableResource` (no lower bound) and maybe
  // throws a coin to `moneyTargetPoint`. A resource not in the table is refused with a log line.
  void Spend(Pools::PickableResourcePoolerSO* pickableResource, int amount,
             const engine::Transform& moneyTargetPoint);
  // Marks `amount` already spent of the resource as held by a purchase not made yet (negative:
  // released, the purchase made); see SaveableRuntimeIntVariable::Hold.
  void Hold(Pools::PickableResourcePoolerSO* pickableResource, int amount);
  // The resource's current amount; 0 for a resource not in the table.
  [[nodiscard]] int GetRuntimeIntValue(Pools::PickableResourcePoolerSO* p) const;

 private:
  [[nodiscard]] DataAssets::SaveableRuntimeIntVariable* VariableOf(
      const Pools::PickableResourcePoolerSO* p) const;
  void ThrowCoin(Pools::PickableResourcePoolerSO& pool, const engine::Transform& target);
};

}  // namespace Tillwork
