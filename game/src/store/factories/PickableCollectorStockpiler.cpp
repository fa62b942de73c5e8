#include "game/store/factories/PickableCollectorStockpiler.h"

#include <array>
#include <cstdio>

#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>

#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/base/pooling/PooledSound.h"
#include "game/kit/pickables/PickableProduct.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"

namespace Tillwork::Pickables {

void PickableCollectorStockpiler::Awake() {
  spawnedPickables.clear();
  _unmodifiedItems.clear();
  // Room for a full grid and a few employee deliveries past it: no growth while playing.
  const auto capacity = static_cast<size_t>(RowColumnHeight.GetCapacity());
  _unmodifiedItems.reserve(capacity + 4);
  spawnedPickables.reserve(capacity + 4);
  UpdateUIText();
}

bool PickableCollectorStockpiler::IsUnmodifiedItemCapacityFull() const {
  return static_cast<int>(_unmodifiedItems.size()) >= RowColumnHeight.GetCapacity();
}

Pools::PickablePoolerSO* PickableCollectorStockpiler::GetPool() {
  return _ruleset ? _ruleset->OutputPoolerSO : nullptr;
}

void PickableCollectorStockpiler::UpdateUIText() {
  engine::Label* label = factoryCapacityTxt.Get();
  if (!label) return;
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%d/%d", static_cast<int>(currentStockpiledAmount),
                RowColumnHeight.GetCapacity());
  if (label->Text() != text.data()) label->SetText(text.data());
}

void PickableCollectorStockpiler::ScheduleCanProduce(bool on, float seconds) {
  (void)DelayedCall(seconds, [this, on] {
    // An "off" that finds inputs waiting (an intake came while it was pending) leaves the
    // machine running: otherwise those inputs would wait, unconverted, for a later intake.
    if (!on && !_unmodifiedItems.empty()) return;
    if (engine::Animator* animator = machineAnimator.Get()) animator->SetBool(kCanProduce, on);
  });
}

bool PickableCollectorStockpiler::TakeInput(InventoryManager& carrier) {
  Pickable* item = nullptr;
  if (!_ruleset || !carrier.TakePickable(_ruleset->InputPoolerSO, item) || !item) return false;
  ++currentStockpiledAmount;
  UpdateUIText();
  PlayPooledSound(GetWorld(), dropSound);
  // The input pile lies at the scene root like every station pile; the carrier no longer moves it.
  item->GetObject().SetParent(nullptr, true);
  if (engine::Object* pivot = _unmodifiedStockpilePoint.Get())
    JumpOrganized(*item, *pivot, static_cast<int>(_unmodifiedItems.size()));
  _unmodifiedItems.emplace_back(item);
  _currentStockpilingTimer = 0.f;
  return true;
}

engine::Routine PickableCollectorStockpiler::CollectFromPlayer(
    engine::Ref<InventoryManager> inventory) {
  for (;;) {
    InventoryManager* carrier = inventory.Get();
    if (!carrier) co_return;  // the carrier is gone
    if (!IsUnmodifiedItemCapacityFull()) {
      // The timer is not reset while the carrier holds no input: it waits at the interval, and
      // the next input that comes is taken at once.
      if (_currentStockpilingTimer < _stockpileEveryXSec) {
        _currentStockpilingTimer += GetWorld().GetTime().deltaTime;
      } else if (_ruleset && carrier->ContainsPickable(_ruleset->InputPoolerSO)) {
        ScheduleCanProduce(true, _modifyingTimePerItem);
        (void)TakeInput(*carrier);
      }
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine PickableCollectorStockpiler::CollectFromAI(
    engine::Ref<InventoryManager> inventory) {
  // A full pile delays the delivery one frame and no more: the employee's item still goes in,
  // past the grid's capacity, so it is never left stranded in the employee's hands.
  if (IsUnmodifiedItemCapacityFull()) co_await engine::NextFrame{};
  InventoryManager* carrier = inventory.Get();
  if (!carrier || !_ruleset || !carrier->ContainsPickable(_ruleset->InputPoolerSO)) co_return;
  ScheduleCanProduce(true, _modifyingTimePerItem);
  (void)TakeInput(*carrier);
}

void PickableCollectorStockpiler::Update() {
  engine::Animator* animator = machineAnimator.Get();
  if (!animator || !_unmodifiedItems.empty() || !animator->GetBool(kCanProduce)) return;
  // One call per frame while the pile is empty and the flag on: the first of them sets the time.
  ScheduleCanProduce(false, stopMachineAfterXSeconds);
}

Pickable* PickableCollectorStockpiler::PopInput() {
  // An input destroyed while waiting (its scene went away) is dropped, not converted.
  while (!_unmodifiedItems.empty()) {
    Pickable* top = _unmodifiedItems.back().Get();
    _unmodifiedItems.pop_back();
    if (top) return top;
  }
  return nullptr;
}

Pickable* PickableCollectorStockpiler::ApplyModifying(Pickable& input) {
  engine::Transform& inputTransform = input.GetTransform();
  const engine::Vec3 where = inputTransform.Position();
  // The conversion takes over from any jump the input is still on.
  ArcadeIdleHelper::Clear(inputTransform);
  if (engine::Object* to = modifyMovePos.Get())
    ArcadeIdleHelper::MoveThenDissappearSlowlyToPool(input, to->GetTransform(), kConsumeSeconds);
  else
    ArcadeIdleHelper::DisappearSlowlyToPool(input);
  Pools::PickablePoolerSO* outputs = _ruleset ? _ruleset->OutputPoolerSO : nullptr;
  Pickable* output = outputs ? outputs->TakeFromPool() : nullptr;
  if (!output) return nullptr;  // a misconfigured pool has logged already
  output->GetTransform().SetPosition(where);
  return output;
}

Pickable* PickableCollectorStockpiler::ConvertTopInput() {
  if (_unmodifiedItems.empty()) return nullptr;
  --currentStockpiledAmount;
  UpdateUIText();
  Pickable* input = PopInput();
  return input ? ApplyModifying(*input) : nullptr;
}

void PickableCollectorStockpiler::ModifyInstantiate() {
  Pickable* output = ConvertTopInput();
  if (!output) return;
  PlayPooledSound(GetWorld(), produceSound);
  spawnedPickables.emplace_back(output);
  // Every output appears at the outlet; a product's own push then moves it off by physics.
  if (engine::Object* outlet = _modifiedStockpilePoint.Get())
    output->GetTransform().SetPosition(outlet->GetTransform().Position());
}

void PickableCollectorStockpiler::ModifyItem() {
  Pickable* output = ConvertTopInput();
  if (!output) return;
  PlayPooledSound(GetWorld(), produceSound);
  // A stacked product rides its pile: no gravity, no push, no collisions to knock it off.
  if (auto* product = output->GetObject().GetComponent<PickableProduct>())
    product->DisablePhyiscs();
  engine::Transform& t = output->GetTransform();
  const engine::Vec3 scale = t.LocalScale();
  t.SetLocalScale(engine::Vec3(0.f));
  GetWorld().Tweens().Scale(output->GetObject(), scale, kGrowSeconds);
  output->GetObject().SetParent(nullptr, true);
  engine::Object* pivot = _modifiedStockpilePoint.Get();
  engine::Object* start = modifiedMovePos.Get();
  if (pivot && start)
    JumpOrganizedPrePos(*output, *pivot, PileCount(), start->GetTransform());
  else if (pivot)
    JumpOrganized(*output, *pivot, PileCount());
  spawnedPickables.emplace_back(output);
}

}  // namespace Tillwork::Pickables
