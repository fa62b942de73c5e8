#include "game/store/progression/FirstPlayGuide.h"

#include <cmath>
#include <numbers>

#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/World.h>

#include "game/base/GameManager.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/spender/ResourceSpender.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierMoneySpawner.h"
#include "game/store/customers/Customer.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/progression/UnlockerManager.h"
#include "game/store/trees/PickableTreeSpawner.h"

// The guide reads the store afresh every frame and points at the most advanced step the player
// can take now, walking the money road backwards: pay the zone once the money covers its whole
// price (the zone takes nothing less), take the money piled at the counter, serve a waiting
// customer, stock the pod shelf, pick pods. Stocking comes before picking only once the pile is
// full or no tree is ripe, so that a player fills up before walking to the shelf.
//
// It shows nothing before the first touch (the tutorial hand has the screen then) and nothing
// once zone 0 is paid; that end is kept in the preferences, and a chain already past zone 0 (a
// player from before the guide) counts as the end too. The text is written only when the step
// changes; a steady frame allocates nothing.

namespace {

bool Live(const engine::Component* c) { return c && c->GetObject().ActiveInHierarchy(); }

bool CustomerWaits(const Cashier& cashier) {
  if (cashier.CustomerLine.empty()) return false;
  const Customer* head = cashier.CustomerLine.front().Get();
  return head && !head->customerHasPaid && head->CarrierType == CustomerCarrierType::OnHand;
}

}  // namespace

FirstPlayStep FirstPlayGuide::ChooseStep(const FirstPlayFacts& f) {
  if (f.price > 0 && f.money >= f.price) return FirstPlayStep::PayZone;
  if (f.moneyOnPile) return FirstPlayStep::TakeMoney;
  if (f.customerWaits && !f.cashierHired) return FirstPlayStep::Serve;
  const bool canStock = f.podsCarried && f.shelfHasRoom;
  const bool canPick = f.ripeTree && f.canCarryMorePods;
  if (canStock && !canPick) return FirstPlayStep::StockShelf;
  if (canPick) return FirstPlayStep::PickPods;
  return FirstPlayStep::None;
}

void FirstPlayGuide::Start() {
  const engine::Prefs& prefs = GetWorld().GetPrefs();
  done_ = prefs.GetInt(kDoneKey, 0) != 0 || prefs.GetInt(::UnlockerManager::kIndexKey, 0) >= 1;
  Show(FirstPlayStep::None, nullptr);
  if (done_) Finish();
}

void FirstPlayGuide::Update() {
  if (done_) return;
  if (FirstZonePaid()) {
    Finish();
    return;
  }
  const GameManager* game = GameManager::Instance(GetWorld());
  const bool started = !game || game->IsGameStarted();
  const FirstPlayStep step = started ? ChooseStep(ReadFacts()) : FirstPlayStep::None;
  engine::Object* target = TargetOf(step);
  if (!target)
    Show(FirstPlayStep::None, nullptr);
  else if (step != step_ || target != target_.Get())
    Show(step, target);

  engine::Object* m = marker.Get();
  const engine::Object* t = target_.Get();
  const FirstPlayGuideStep* data = DataOf(step_);
  if (!m || !t || !data) return;
  bobTime_ += GetWorld().GetTime().deltaTime;
  const float bob = bobHeight * std::sin(bobTime_ * bobSpeed * 2.f * std::numbers::pi_v<float>);
  m->GetTransform().SetPosition(t->GetTransform().Position() +
                                engine::Vec3(0.f, data->MarkerHeight + bob, 0.f));
}

bool FirstPlayGuide::FirstZonePaid() const {
  const ::UnlockerManager* manager = UnlockerManager.Get();
  if (!manager) return false;
  if (manager->unlockIndex >= 1) return true;
  const Tillwork::Unlocker* zone = manager->ZoneAt(0);
  return zone && zone->hasUnlocked;
}

FirstPlayFacts FirstPlayGuide::ReadFacts() const {
  FirstPlayFacts f;
  Tillwork::InventoryManager* inventory = player.Get();
  const ::UnlockerManager* manager = UnlockerManager.Get();
  const Tillwork::Unlocker* zone = manager ? manager->ZoneAt(0) : nullptr;
  if (zone) f.price = zone->_requiredResource;
  if (inventory && zone)
    if (const auto* spender = inventory->GetObject().GetComponent<Tillwork::ResourceSpender>())
      f.money = spender->GetRuntimeIntValue(zone->_neededResource);

  if (Tillwork::PickableSourceCollector* zoneOut = moneyZone.Get(); Live(zoneOut))
    if (const Tillwork::PickableCollectorBase* pile = zoneOut->_pickableCollectorBase.Get())
      f.moneyOnPile = pile->PileCount() > 0;
  if (const ::Cashier* counter = cashier.Get(); Live(counter)) {
    f.cashierHired = counter->cashierAIHasUnlocked;
    f.customerWaits = CustomerWaits(*counter);
  }

  MarketShelf* shelf = podShelf.Get();
  Tillwork::Pools::PickablePoolerSO* pods = shelf ? shelf->neededPickablePool : nullptr;
  if (Live(shelf)) f.shelfHasRoom = shelf->CanPlaceInMarket();
  if (inventory && pods) {
    f.podsCarried = inventory->ContainsPickable(pods);
    // The pile's own answer, not the carrier's: it says no while the player walks.
    f.canCarryMorePods = inventory->_inventoryVisible.CanTakePickable(pods);
  }
  for (const auto& ref : trees)
    if (const PickableTreeSpawner* tree = ref.Get(); Live(tree) && tree->PileCount() > 0)
      f.ripeTree = true;
  return f;
}

engine::Object* FirstPlayGuide::TargetOf(FirstPlayStep step) const {
  auto objectOf = [](engine::Component* c) { return Live(c) ? &c->GetObject() : nullptr; };
  switch (step) {
    case FirstPlayStep::PickPods: {
      // The nearest ripe tree.
      const Tillwork::InventoryManager* inventory = player.Get();
      const engine::Vec3 at = inventory ? inventory->GetTransform().Position() : engine::Vec3(0.f);
      engine::Object* best = nullptr;
      float bestDistance = 0.f;
      for (const auto& ref : trees) {
        PickableTreeSpawner* tree = ref.Get();
        if (!Live(tree) || tree->PileCount() == 0) continue;
        engine::Vec3 d = tree->GetTransform().Position() - at;
        d.y = 0.f;
        const float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
          best = &tree->GetObject();
          bestDistance = distance;
        }
      }
      return best;
    }
    case FirstPlayStep::StockShelf:
      return objectOf(podShelf.Get());
    case FirstPlayStep::Serve:
      return objectOf(cashier.Get());
    case FirstPlayStep::TakeMoney:
      return objectOf(moneyZone.Get());
    case FirstPlayStep::PayZone: {
      const ::UnlockerManager* manager = UnlockerManager.Get();
      return objectOf(manager ? manager->ZoneAt(0) : nullptr);
    }
    case FirstPlayStep::None:
      break;
  }
  return nullptr;
}

const FirstPlayGuideStep* FirstPlayGuide::DataOf(FirstPlayStep step) const {
  switch (step) {
    case FirstPlayStep::PickPods:
      return &PickPods;
    case FirstPlayStep::StockShelf:
      return &StockShelf;
    case FirstPlayStep::Serve:
      return &Serve;
    case FirstPlayStep::TakeMoney:
      return &TakeMoney;
    case FirstPlayStep::PayZone:
      return &PayZone;
    case FirstPlayStep::None:
      break;
  }
  return nullptr;
}

void FirstPlayGuide::Show(FirstPlayStep step, engine::Object* target) {
  const bool changed = step != step_ || !target_.Get();
  step_ = target ? step : FirstPlayStep::None;
  target_ = target;
  const FirstPlayGuideStep* data = DataOf(step_);
  if (engine::Object* m = marker.Get(); m && m->ActiveSelf() != (data != nullptr))
    m->SetActive(data != nullptr);
  if (engine::Object* p = panel.Get(); p && p->ActiveSelf() != (data != nullptr))
    p->SetActive(data != nullptr);
  if (engine::Label* label = text.Get(); label && data && (changed || label->text != data->Text))
    label->text = data->Text;
}

void FirstPlayGuide::Finish() {
  Show(FirstPlayStep::None, nullptr);
  done_ = true;
  engine::Prefs& prefs = GetWorld().GetPrefs();
  if (prefs.GetInt(kDoneKey, 0) == 0) prefs.SetInt(kDoneKey, 1);
}
