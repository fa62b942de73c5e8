// The autoplay player's goals: what each one is after, and when it is done. The order they are
// chosen in, and what a review or a time-up does with them, is told in AutoPlayer.cpp.
#include <algorithm>

#include "AutoPlayer.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/levelgen/LevelGenerationTrigger.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/kit/stations/PickableSellerBase.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/factories/PickableCollectorMultipleCondition.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/props/TrashCollector.h"
#include "game/store/trees/PickableTreeSpawner.h"
#include "game/store/upgrades/UpgradeBase.h"

namespace {

// The result may be null, since an output zone can name no station; callers check it before
// reading a pile.
Tillwork::PickableCollectorBase* StationOf(const Tillwork::PickableSourceCollector& s) {
  return s._pickableCollectorBase.Get();
}

// Whether the player could take an item from `station` now (its pile on the back has room).
bool CanTake(Tillwork::InventoryManager* inventory, Tillwork::PickableCollectorBase* station) {
  // The null checks come first, so a missing station or inventory reads as no room. Callers negate
  // this to end a goal, and may use the station freely once it has answered true.
  return station && inventory && inventory->_inventoryVisible.CanTakePickable(station->GetPool());
}

}  // namespace

// The Ref is read afresh on each call and may give null, which SetTarget answers with false.
engine::Component* AutoPlayer::CounterGoal::Target() const { return cashier.Get(); }
bool AutoPlayer::CounterGoal::Done(const AutoPlayer&) const {
  const Cashier* c = cashier.Get();
  // A missing cashier counts as done, so the goal cannot outlive its station; the other goals
  // treat a null Ref the same way.
  return !c || !Waiting(*c);
}

engine::Component* AutoPlayer::ZoneGoal::Target() const { return zone.Get(); }
bool AutoPlayer::ZoneGoal::Done(const AutoPlayer&) const {
  const Tillwork::Unlocker* z = zone.Get();
  return !z || z->hasUnlocked || !z->_canWork;
}

engine::Component* AutoPlayer::MoneyGoal::Target() const { return pile.Get(); }
bool AutoPlayer::MoneyGoal::Done(const AutoPlayer&) const {
  const Tillwork::PickableSourceCollector* source = pile.Get();
  const Tillwork::PickableCollectorBase* station = source ? StationOf(*source) : nullptr;
  // Room on the back is not asked about here, unlike in SourceGoal: only an empty pile or a lost
  // station ends the goal.
  return !station || station->PileCount() == 0;
}

engine::Component* AutoPlayer::ShelfGoal::Target() const { return shelf.Get(); }
bool AutoPlayer::ShelfGoal::Done(const AutoPlayer& p) const {
  const MarketShelf* s = shelf.Get();
  const Tillwork::InventoryManager* inventory = p.inventory_.Get();
  // Either side can end it: nothing of the shelf's kind is carried any more, or no place is left,
  // even if items remain on the back.
  return !s || !inventory || !inventory->ContainsPickable(s->pickableToSend) ||
         s->CountOfAvailableShelf() == 0;
}

engine::Component* AutoPlayer::MachineGoal::Target() const {
  // The stockpiler is tried first here and in Done, so both speak of the same machine.
  if (auto* m = stockpiler.Get()) return m;
  return producer.Get();
}
bool AutoPlayer::MachineGoal::Done(const AutoPlayer& p) const {
  // Feeds needs both a carried kind the machine takes and room for it, so a full intake ends the
  // goal too.
  if (auto* m = stockpiler.Get()) return !p.Feeds(*m);
  if (auto* m = producer.Get()) return !p.Feeds(*m);
  return true;
}

engine::Component* AutoPlayer::TrashGoal::Target() const { return bin.Get(); }
bool AutoPlayer::TrashGoal::Done(const AutoPlayer& p) const {
  const TrashCollector* b = bin.Get();
  const Tillwork::InventoryManager* inventory = p.inventory_.Get();
  // Other goods may stay on the back: with a bin listing A and B and only C carried, the goal is
  // done. An empty list is done at once, as none_of is then true.
  return !b || !inventory || inventory->IsInventoryEmpty() ||
         std::none_of(b->allPickablesInTheScene.begin(), b->allPickablesInTheScene.end(),
                      [&p](Tillwork::Pools::PickablePoolerSO* kind) { return p.Carries(kind); });
}

engine::Component* AutoPlayer::SourceSpot::Target() const {
  if (auto* t = tree.Get()) return t;
  return source.Get();
}
Tillwork::PickableCollectorBase* AutoPlayer::SourceSpot::Station() const {
  // A tree is its own station, while an output zone only points to one, so for a zone the pile
  // read here belongs to a different component than Target gives.
  if (PickableTreeSpawner* t = tree.Get()) return t;
  const Tillwork::PickableSourceCollector* s = source.Get();
  return s ? StationOf(*s) : nullptr;
}

bool AutoPlayer::SourceGoal::Done(const AutoPlayer& p) const {
  Tillwork::PickableCollectorBase* station = Station();
  // The order matters: a null station makes CanTake false and ends the test before PileCount is
  // called.
  return !CanTake(p.inventory_.Get(), station) || station->PileCount() == 0;
}
bool AutoPlayer::WaitGoal::Done(const AutoPlayer& p) const {
  Tillwork::PickableCollectorBase* station = Station();
  // The pile test is the reverse of SourceGoal's: one item appearing ends the wait, while a full
  // back ends both.
  return !CanTake(p.inventory_.Get(), station) ||
         station->PileCount() > 0;  // ripe: a Source goal now
}

engine::Component* AutoPlayer::UpgradeGoal::Target() const { return station.Get(); }
bool AutoPlayer::UpgradeGoal::Done(const AutoPlayer&) const {
  const UpgradeBase* s = station.Get();
  // A purchase shows as a level change: chosen at level 1, the goal is done once Level gives 2.
  // Money equal to the price also ends it, so 100 coins do not keep a goal priced at 100. The
  // money pointer is tested before it is read.
  return !s || s->Level(upgrade) != level || s->AtMax(upgrade) || !s->money ||
         s->PriceOf(upgrade) >= s->money->RuntimeValue();
}

engine::Component* AutoPlayer::DockGoal::Target() const { return seller.Get(); }
bool AutoPlayer::DockGoal::Done(const AutoPlayer& p) const {
  const Tillwork::PickableSellerBase* s = seller.Get();
  return !s || !p.BuysCarried(*s);
}

// Done is constantly false for this goal, so its end comes from outside, such as the arrival in
// the corridor.
engine::Component* AutoPlayer::CorridorGoal::Target() const { return entrance.Get(); }
