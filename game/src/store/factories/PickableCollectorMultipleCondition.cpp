/*
 * Runs a machine that takes several kinds of item from a carrier and turns them into outputs
 * through a credit count. CollectFromPlayer steps once per frame: it picks a kind still needed,
 * takes one item, lowers that kind's count and adds a credit when the count runs out.
 * ProduceOutput spends the credits and switches the animator's flag off when none are left. The
 * running counts live in _neededResources, which Awake fills from the Ruleset and
 * ResetNeededResources restores.
 */
#include "game/store/factories/PickableCollectorMultipleCondition.h"

#include <engine/Log.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>

#include "game/base/pooling/PooledSound.h"
#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/factories/PickableCollectorMultipleConditionRuleset.h"

namespace Tillwork::Pickables {

namespace {
constexpr const char* kCanProduce = "canProduce";
}

void PickableCollectorMultipleCondition::Awake() {
  spawnedPickables.clear();
  spawnedPickables.reserve(16);
  _neededResources.clear();
  // Without a recipe the list stays empty, so GetNeededPickable finds nothing and the routine
  // takes nothing.
  if (!Ruleset) return;
  for (const TypeCountPair& pair : Ruleset->TypeCountPairs)
    _neededResources.emplace_back(pair.PickablePooler, pair.Count);
}

Pools::PickablePoolerSO* PickableCollectorMultipleCondition::GetPool() {
  return Ruleset ? Ruleset->OutputPooler : nullptr;
}

// Restores the counts in place, matching by pool; the entries keep the order Awake gave them.
void PickableCollectorMultipleCondition::ResetNeededResources() {
  if (!Ruleset) return;
  for (auto& [pool, remaining] : _neededResources)
    for (const TypeCountPair& pair : Ruleset->TypeCountPairs)
      if (pair.PickablePooler == pool) remaining = pair.Count;
}

int32_t PickableCollectorMultipleCondition::Remaining(const Pools::PickablePoolerSO* pool) const {
  for (const auto& [p, remaining] : _neededResources)
    if (p == pool) return remaining;
  // Zero also stands for a pool the recipe does not list, so it does not prove that the kind is an
  // input.
  return 0;
}

// The first match in recipe order wins. With counts 0, 2 and 1, the first kind is skipped; if the
// carrier lacks the second, the third is returned. On false, pool is null.
bool PickableCollectorMultipleCondition::GetNeededPickable(const InventoryManager& inventory,
                                                           Pools::PickablePoolerSO*& pool) const {
  pool = nullptr;
  for (const auto& [p, remaining] : _neededResources) {
    if (remaining < 1) continue;
    if (inventory.ContainsPickable(p)) {
      pool = p;
      return true;
    }
  }
  return false;
}

void PickableCollectorMultipleCondition::SetCanProduce(bool on) {
  if (engine::Animator* animator = machineAnimator.Get()) animator->SetBool(kCanProduce, on);
}

engine::Object* PickableCollectorMultipleCondition::EntryOf(const Pickable& item) const {
  // The recipe lists only these two kinds (refused at load otherwise); anything else would
  // take the first entry rather than fly nowhere.
  if (item.PickableTypes == PickableTypes::HAZELNUT) return UnmodifyTransformSecondProduct.Get();
  return UnmodifyTransform.Get();
}

engine::Routine PickableCollectorMultipleCondition::CollectFromPlayer(
    engine::Ref<InventoryManager> inventory) {
  for (;;) {
    // Looked up again on each frame, because the carrier can be destroyed while the routine is
    // suspended.
    InventoryManager* carrier = inventory.Get();
    if (!carrier) co_return;  // the carrier is gone
    Pools::PickablePoolerSO* pool = nullptr;
    Pickable* item = nullptr;
    if (GetNeededPickable(*carrier, pool)) {
      (void)DelayedCall(_stockpileEveryXSec, [this] { SetCanProduce(true); });
      if (carrier->TakePickable(pool, item) && item) {
        engine::Log::Info("Collecting");
        item->GetObject().SetParent(nullptr, true);
        ArcadeIdleHelper::Clear(item->GetTransform());
        if (engine::Object* entry = EntryOf(*item))
          ArcadeIdleHelper::MoveThenDissappearSlowlyToPool(*item, entry->GetTransform(),
                                                           kEntrySeconds);
        else
          ArcadeIdleHelper::DisappearSlowlyToPool(*item);
        // The decrement comes before the copy, so a count of 3 gives 2, and the last needed item
        // gives 0 and earns the credit below.
        int32_t remaining = 0;
        for (auto& [p, count] : _neededResources)
          if (p == pool) remaining = --count;
        // Sent before the reset, so listeners see 0 for a finished kind and not the restored
        // count.
        Collected.Invoke(pool, remaining);
        // Any one kind used up earns a credit and starts every count over.
        if (remaining <= 0) {
          ++amountToProduce;
          ResetNeededResources();
        }
        _currentStockpilingTimer = 0.f;
      }
    }
    co_await engine::NextFrame{};
  }
}

void PickableCollectorMultipleCondition::ProduceOutput() {
  Pools::PickablePoolerSO* outputs = GetPool();
  // Only an output really obtained is placed, recorded and given a sound; the event and the credit
  // spending below happen either way.
  if (Pickable* output = outputs ? outputs->TakeFromPool() : nullptr) {
    if (engine::Object* at = ModifyTransform.Get())
      output->GetTransform().SetPosition(at->GetTransform().Position());
    spawnedPickables.emplace_back(output);
    PlayPooledSound(GetWorld(), produceSound);
  }
  Produced.Invoke();
  amountToProduce -= kCreditsPerOutput;
  // Credits left over keep the flag on, so the machine goes on running.
  if (amountToProduce <= 0) SetCanProduce(false);
}

}  // namespace Tillwork::Pickables
