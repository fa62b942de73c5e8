#include "game/store/trees/PickableTreeSpawner.h"

#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>

#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/trees/PickableTreeCollector.h"

using Tillwork::Pickables::SeedSlot;

engine::Routine PickableTreeSpawner::CollectFromPlayer(
    engine::Ref<Tillwork::InventoryManager> /*inventoryManager*/) {
  co_await engine::NextFrame{};
}

bool PickableTreeSpawner::HasUncollectedSeeds() const {
  for (const auto& slot : seedSpawnerPositions)
    if (slot && !slot->isAvailable) return true;
  return false;
}

const std::shared_ptr<SeedSlot>* PickableTreeSpawner::FirstEmptySeedSlot() const {
  for (const auto& slot : seedSpawnerPositions)
    if (slot && slot->isAvailable) return &slot;
  return nullptr;
}

std::shared_ptr<SeedSlot> PickableTreeSpawner::HasEmptySeedSlot() const {
  const std::shared_ptr<SeedSlot>* slot = FirstEmptySeedSlot();
  return slot ? *slot : nullptr;
}

void PickableTreeSpawner::Update() {
  // With no free slot the timer stands still. The slot is shared only by a spawn: a copy on
  // every frame would count its owners up and down for nothing.
  const std::shared_ptr<SeedSlot>* slot = FirstEmptySeedSlot();
  if (!slot) return;
  _currentTimer += GetWorld().GetTime().deltaTime;
  if (_currentTimer < _oreExtractionSec / static_cast<float>(_workSpeedMultiplier + 1)) return;
  Spawn(*slot);
  _currentTimer = 0.f;
}

// The slot stays free while the pod grows: with a growth time under kGrowSeconds the same slot
// can start a second pod before the first is listed.
void PickableTreeSpawner::Spawn(const std::shared_ptr<SeedSlot>& slot) {
  if (!_poolerSO) return;
  Tillwork::Pickables::Pickable* item = _poolerSO->TakeFromPool();
  if (!item) return;  // a misconfigured pool has logged already
  engine::Transform& t = item->GetTransform();
  const engine::Vec3 scale = t.LocalScale();
  t.SetLocalScale(engine::Vec3(0.f));
  t.SetPosition(slot->slotPosition);
  t.SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  engine::Ref<PickableTreeSpawner> self(this);
  engine::Ref<Tillwork::Pickables::Pickable> pod(item);
  GetWorld().Tweens().Scale(item->GetObject(), scale, kGrowSeconds).OnComplete([self, pod, slot] {
    PickableTreeSpawner* tree = self.Get();
    Tillwork::Pickables::Pickable* p = pod.Get();
    if (!tree || !p) return;  // the tree or the pod went with its scene
    slot->isAvailable = false;
    p->SeedSlot = slot;
    tree->spawnedPickables.emplace_back(p);
  });
}

bool PickableTreeSpawner::IsPlayer(const engine::Collider& other) {
  // Employees carry a mover too, of the other type: they take pods through GiveToAI instead.
  const auto* mover = other.GetObject().GetComponent<Tillwork::ArcadeIdleMover>();
  return mover && mover->moverType == Tillwork::ArcadeIdleMoverType::PLAYER;
}

void PickableTreeSpawner::SetZoneActive(bool active) {
  if (PickableTreeCollector* zone = _pickableTreeCollector.Get())
    zone->GetObject().SetActive(active);
}

void PickableTreeSpawner::OnTriggerEnter(engine::Collider& other) {
  PickableCollectorBase::OnTriggerEnter(other);
  if (IsPlayer(other)) SetZoneActive(true);
}

void PickableTreeSpawner::OnTriggerStay(engine::Collider& other) {
  if (IsPlayer(other)) SetZoneActive(true);
}

void PickableTreeSpawner::OnTriggerExit(engine::Collider& other) {
  PickableCollectorBase::OnTriggerExit(other);
  // Deactivating the zone also ends the collection routine running on it.
  if (IsPlayer(other)) SetZoneActive(false);
}
