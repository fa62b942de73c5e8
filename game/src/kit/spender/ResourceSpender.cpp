#include "game/kit/spender/ResourceSpender.h"

#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/Transform.h>

#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pickables/PickableResource.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"

namespace Tillwork {

void ResourceSpender::Awake() {
  _spendableResources.clear();
  for (const ResourceSpenderData& d : _resourceSpenderDatas) {
    if (!d.SpendingResourcePool) continue;
    // A pool names its resource: a second entry for it would make the answer depend on order.
    if (VariableOf(d.SpendingResourcePool)) {
      engine::Log::Error("ResourceSpender on \"" + GetObject().Path() + "\": the resource \"" +
                         d.SpendingResourcePool->AssetName() +
                         "\" is listed twice; the first entry is kept");
      continue;
    }
    _spendableResources.emplace_back(d.SpendingResourcePool, d.ResourceVariable);
  }
}

DataAssets::SaveableRuntimeIntVariable* ResourceSpender::VariableOf(
    const Pools::PickableResourcePoolerSO* p) const {
  for (const auto& [pool, variable] : _spendableResources)
    if (pool == p) return variable;
  return nullptr;
}

int ResourceSpender::GetRuntimeIntValue(Pools::PickableResourcePoolerSO* p) const {
  const DataAssets::SaveableRuntimeIntVariable* v = VariableOf(p);
  return v ? v->RuntimeValue() : 0;
}

void ResourceSpender::Hold(Pools::PickableResourcePoolerSO* pickableResource, int amount) {
  if (DataAssets::SaveableRuntimeIntVariable* variable = VariableOf(pickableResource))
    variable->Hold(amount);
}

void ResourceSpender::Spend(Pools::PickableResourcePoolerSO* pickableResource, int amount,
                            const engine::Transform& moneyTargetPoint) {
  DataAssets::SaveableRuntimeIntVariable* variable = VariableOf(pickableResource);
  if (!variable) {
    engine::Log::Error("ResourceSpender on \"" + GetObject().Path() + "\" cannot spend \"" +
                       (pickableResource ? pickableResource->AssetName() : std::string("none")) +
                       "\": it is not in its resource table");
    return;
  }
  // The callers bound the amount (an unlock zone never takes more than there is); a write of
  // the same value still tells the listeners.
  variable->SetRuntimeValue(variable->RuntimeValue() - amount);

  _spawnCount += amount;
  if (_spawnCount < _visualFeedbackSpawnRate) return;
  ThrowCoin(*pickableResource, moneyTargetPoint);
  // Units beyond the threshold are dropped: at most one coin per call, however large.
  _spawnCount = 0;
}

void ResourceSpender::ThrowCoin(Pools::PickableResourcePoolerSO& pool,
                                const engine::Transform& target) {
  Pickables::PickableResource* coin = pool.TakeFromPool();
  if (!coin) return;  // a misconfigured pool has logged already
  engine::Transform& t = coin->GetTransform();
  t.SetPosition(GetTransform().Position());
  Pools::PickableResourcePoolerSO* owner = &pool;
  ArcadeIdleHelper::Jump(t, target, _jumpHeight, 1, _jumpDuration,
                         [owner, coin] { owner->PutBackToPool(coin); });
}

}  // namespace Tillwork
