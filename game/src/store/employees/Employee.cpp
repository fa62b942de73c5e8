#include "game/store/employees/Employee.h"

#include <algorithm>

#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/navigation/NavMeshAgent.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/factories/Factory.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/trees/PickableTreeCollector.h"
#include "game/store/trees/PickableTreeSpawner.h"

namespace {
constexpr const char* kWalkSpeed = "WalkSpeed";
constexpr float kReplanDistance =
    0.01f;  // world units a target moves before the path is planned again

// The active components of type T, in the engine's search order, as references.
template <typename T>
void FindActive(engine::World& world, std::vector<engine::Ref<T>>& out) {
  thread_local std::vector<T*> found;
  found.clear();
  world.FindObjectsOfType<T>(found, false);
  out.clear();
  for (T* c : found)
    if (c->IsActiveAndEnabled()) out.emplace_back(c);
}

Tillwork::Pools::PickablePoolerSO* InputOf(const Factory& f) {
  const Tillwork::Pickables::PickableCollectorStockpiler* s = f.ReturnStockPiler();
  return s && s->_ruleset ? s->_ruleset->InputPoolerSO : nullptr;
}
}  // namespace

void Employee::CaptureTemplate() {
  if (templateCaptured_) return;
  templateCaptured_ = true;
  if (const engine::NavMeshAgent* a = agent.Get()) baseSpeed_ = a->speed;
  if (const Tillwork::InventoryManager* inv = _inventoryManager.Get())
    baseLayers_ = inv->_inventoryVisible._rowColumnHeight.HeightCount;
}

void Employee::SetSpeedBonus(float bonus) {
  CaptureTemplate();
  if (engine::NavMeshAgent* a = agent.Get()) a->speed = baseSpeed_ + bonus;
}

void Employee::SetExtraLayers(int32_t extra) {
  CaptureTemplate();
  if (Tillwork::InventoryManager* inv = _inventoryManager.Get())
    inv->_inventoryVisible._rowColumnHeight.HeightCount = std::max(1, baseLayers_ + extra);
}

void Employee::Awake() { CaptureTemplate(); }

void Employee::Start() {
  assignedJob = JobTypes::NONE;
  FindStations();
  // Every zone of the level, open or not: an unlock opens stations this employee should serve.
  thread_local std::vector<Tillwork::Unlocker*> zones;
  zones.clear();
  GetWorld().FindObjectsOfType<Tillwork::Unlocker>(zones, true);
  for (Tillwork::Unlocker* u : zones) {
    u->_onUnlocked.Add(this, &Employee::OnZoneOpened);
    zones_.emplace_back(u);
  }
}

void Employee::OnDestroy() {
  for (auto& z : zones_)
    if (Tillwork::Unlocker* u = z.Get()) u->_onUnlocked.Remove(this, &Employee::OnZoneOpened);
  zones_.clear();
}

void Employee::FindStations() {
  engine::World& world = GetWorld();
  FindActive(world, treeObjects);
  FindActive(world, marketShelves);
  FindActive(world, Factories);
  chocolateFactory = engine::Ref<Factory>();
  for (auto& ref : Factories)
    if (Factory* f = ref.Get(); f && cocaoPod && InputOf(*f) == cocaoPod) chocolateFactory = ref;
}

JobTypes Employee::SearchJob() {
  for (auto& ref : Factories) {
    Factory* f = ref.Get();
    const Tillwork::Pickables::PickableCollectorStockpiler* s = f ? f->ReturnStockPiler() : nullptr;
    if (!s) continue;
    // Products already on the employee's stack (an output zone it walked through handed them
    // over) count as the factory's: only a factory job takes them to their shelf.
    const Tillwork::InventoryManager* inv = _inventoryManager.Get();
    Tillwork::Pools::PickablePoolerSO* output = s->_ruleset ? s->_ruleset->OutputPoolerSO : nullptr;
    const bool carried = inv && output && inv->ContainsPickable(output);
    if (s->spawnedPickables.empty() && !carried) continue;
    // A full shelf takes nothing: the job would walk back and forth for ever with the products
    // still carried, and the trees would be left alone. It waits until a customer buys.
    const MarketShelf* shelf = ShelfOf(*f);
    if (!shelf || !shelf->CanPlaceInMarket()) continue;
    jobAssignedFactory = ref;
    HasFoundJob = true;
    return JobTypes::FACTORY;
  }
  for (auto& ref : treeObjects) {
    PickableTreeSpawner* t = ref.Get();
    if (!t || !t->isCocaoSeed || !t->HasUncollectedSeeds()) continue;
    jobAssignedTree = ref;
    HasFoundJob = true;
    return JobTypes::TREE;
  }
  return JobTypes::NONE;
}

MarketShelf* Employee::FindMarketShelf() const {
  if (marketShelves.empty()) return nullptr;
  MarketShelf* first = marketShelves.front().Get();
  if (!first || !cocaoPod || first->neededPickablePool != cocaoPod || !first->CanPlaceInMarket())
    return nullptr;
  return first;
}

MarketShelf* Employee::ShelfOf(const Factory& factory) const {
  if (MarketShelf* own = factory.MarketShelfToGo.Get()) return own;
  // A factory without its shelf named: the first open shelf of the kind it makes.
  const Tillwork::Pickables::PickableCollectorStockpiler* s = factory.ReturnStockPiler();
  Tillwork::Pools::PickablePoolerSO* output =
      s && s->_ruleset ? s->_ruleset->OutputPoolerSO : nullptr;
  if (!output) return nullptr;
  for (const auto& ref : marketShelves)
    if (MarketShelf* m = ref.Get(); m && m->IsActiveAndEnabled() && m->neededPickablePool == output)
      return m;
  return nullptr;
}

bool Employee::HasArrived() const {
  const engine::NavMeshAgent* a = agent.Get();
  if (!a || !a->HasPath()) return false;
  return glm::distance(GetTransform().Position(), a->Destination()) <= kArriveDistance;
}

void Employee::SetWalkAnimation(float value, float duration) {
  walkTarget_ = value;
  engine::Animator* anim = animator.Get();
  if (!anim) return;
  // Owned by the animator's object: removing the employee ends its tweens.
  (void)GetWorld()
      .Tweens()
      .Float([anim] { return anim->GetFloat(kWalkSpeed); },
             [anim](float v) { anim->SetFloat(kWalkSpeed, v); }, value, duration)
      .SetTarget(&anim->GetObject());
}

void Employee::SetDestination(engine::Object* destination) {
  if (!destination) return;
  engine::NavMeshAgent* a = agent.Get();
  if (!a) return;
  a->SetIsStopped(false);
  // The walk tween already asked for stays; a new one every step would only repeat it.
  if (walkTarget_ != 1.f) SetWalkAnimation(1.f, 1.f);
  const engine::Vec3 target = destination->GetTransform().Position();
  // Renewed every step: planned again only when the target has moved or the path was lost.
  if (hasLastTarget_ && a->HasPath() && glm::distance(target, lastTarget_) <= kReplanDistance)
    return;
  lastTarget_ = target;
  hasLastTarget_ = true;
  (void)a->SetDestination(target);
}

void Employee::Update() {
  if (searchAgain_) {
    searchAgain_ = false;
    FindStations();
  }
  if (assignedJob == JobTypes::NONE) {
    assignedJob = SearchJob();
    // Asked again only while something else is wanted or shown: idle frames make no tween.
    const engine::Animator* anim = animator.Get();
    if (walkTarget_ != 0.f || (anim && anim->GetFloat(kWalkSpeed) != 0.f))
      SetWalkAnimation(0.f, 0.f);
    if (assignedJob == JobTypes::NONE) return;
  }
  if (assignedJob == JobTypes::FACTORY && !droppingFactoryItem) {
    Factory* f = jobAssignedFactory.Get();
    if (!f) {
      assignedJob = JobTypes::NONE;  // the factory went away with its scene
      return;
    }
    SetDestination(f->FactoryCollectTransform.Get());
    (void)StartRoutine(CollectFromFactoryDeliverShelf());
  } else if (assignedJob == JobTypes::TREE && !collectingSeed) {
    PickableTreeSpawner* t = jobAssignedTree.Get();
    if (!t) {
      assignedJob = JobTypes::NONE;
      return;
    }
    SetDestination(&t->GetObject());
    (void)StartRoutine(CollectCocaoEvent());
  }
}

engine::Routine Employee::CollectFromFactoryDeliverShelf() {
  for (;;) {
    droppingFactoryItem = true;
    if (HasArrived()) {
      if (Factory* f = jobAssignedFactory.Get())
        if (auto* zone =
                f->GetObject().GetComponentInChildren<Tillwork::PickableSourceCollector>(true))
          (void)StartRoutine(zone->AI_Collect(_inventoryManager));
      (void)StartRoutine(GoToMarketShelf());
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine Employee::GoToMarketShelf() {
  for (;;) {
    Factory* f = jobAssignedFactory.Get();
    MarketShelf* shelf = f ? ShelfOf(*f) : nullptr;
    if (!f) {
      // The factory went away: whatever is carried stays on the stack for a later delivery.
      droppingFactoryItem = false;
      assignedJob = JobTypes::NONE;
      co_return;
    }
    // Without a shelf (not open yet) the employee keeps its product and waits.
    if (shelf) {
      SetDestination(&shelf->GetObject());
      if (HasArrived()) {
        (void)StartRoutine(shelf->GiveToAI(_inventoryManager));
        droppingFactoryItem = false;
        assignedJob = JobTypes::NONE;
        co_return;
      }
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine Employee::CollectCocaoEvent() {
  for (;;) {
    collectingSeed = true;
    if (HasArrived()) {
      PickableTreeSpawner* t = jobAssignedTree.Get();
      Tillwork::InventoryManager* inv = _inventoryManager.Get();
      if (t && inv)
        if (PickableTreeCollector* c = t->_pickableTreeCollector.Get()) c->GiveToAI(*inv);
      if (GetWorld().GetRandom().Range(0, 2) == 1)
        (void)StartRoutine(GiveSeedToMarketShelf());
      else
        (void)StartRoutine(GiveSeedToFactory());
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine Employee::GiveSeedToFactory() {
  for (;;) {
    Factory* cocoa = chocolateFactory.Get();
    if (!cocoa) {
      // No cocoa factory open yet: the pod goes the shelf's way instead of waiting for the factory.
      (void)StartRoutine(GiveSeedToMarketShelf());
      co_return;
    }
    SetDestination(cocoa->FactoryCollectTransform.Get());
    if (HasArrived()) {
      if (Tillwork::Pickables::PickableCollectorStockpiler* s = cocoa->ReturnStockPiler())
        (void)StartRoutine(s->CollectFromAI(_inventoryManager));
      collectingSeed = false;
      assignedJob = JobTypes::NONE;
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine Employee::GiveSeedToMarketShelf() {
  for (;;) {
    if (MarketShelf* shelf = FindMarketShelf()) {
      SetDestination(&shelf->GetObject());
      if (HasArrived()) {
        (void)StartRoutine(shelf->GiveToAI(_inventoryManager));
        collectingSeed = false;
        assignedJob = JobTypes::NONE;
        co_return;
      }
    }
    co_await engine::NextFrame{};
  }
}
