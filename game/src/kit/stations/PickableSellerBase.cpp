/*
 * Buys goods from a carrier standing in the zone: entering starts a routine that takes one item,
 * throws it onto the zone with a jump tween, pauses and repeats. Each throw has a slot in flights_
 * holding the item and its value, and EndFlight closes that slot once, whether the item landed,
 * the tween was killed, the item was destroyed or the zone itself ends. Derived classes settle the
 * sale in OnJump for a landed item and in CreditUnlanded otherwise.
 */
#include "game/kit/stations/PickableSellerBase.h"

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>

#include "game/base/pooling/PooledSound.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"

namespace Tillwork {

// A rate of 4 gives a pause of 0.25 s; a rate of 0 falls back to 1 s.
void PickableSellerBase::Awake() {
  // Made once: a later change of _sellRate does not change the pace. A rate of 0 or less is
  // refused when the data is read; here it would only stall the routine, never divide by zero.
  _waitForSeconds = engine::Wait{_sellRate > 0.f ? 1.f / _sellRate : 1.f};
  flights_.reserve(8);
}

bool PickableSellerBase::Accepts(const InventoryManager& carrier) const {
  return !_playerOnly || carrier._inventoryVisible.isMainPlayer ||
         carrier._inventoryInvisible.IsPlayer;
}

void PickableSellerBase::OnTriggerEnter(engine::Collider& other) {
  auto* inventory = other.GetObject().GetComponent<InventoryManager>();
  if (!inventory || !Accepts(*inventory)) return;
  _cor = StartRoutine(CollectFromPlayer(engine::Ref<InventoryManager>(inventory)));
}

void PickableSellerBase::OnTriggerExit(engine::Collider& other) {
  auto* inventory = other.GetObject().GetComponent<InventoryManager>();
  // A passer-by this zone does not buy from never started a routine; its leaving stops none.
  if (!inventory || !Accepts(*inventory)) return;
  if (!_cor.IsNull()) StopRoutine(_cor);
}

// The list is walked afresh for each item, so a later kind is bought only while the earlier ones
// yield nothing.
bool PickableSellerBase::TakeFrom(InventoryManager& carrier, Pickables::Pickable*& item) {
  item = nullptr;
  if (_buys.empty()) return carrier.TakeRandomPickable(item) && item;
  for (Pools::PickablePoolerSO* pool : _buys)
    if (pool && carrier.ContainsPickable(pool) && carrier.TakePickable(pool, item) && item)
      return true;
  return false;
}

engine::Routine PickableSellerBase::CollectFromPlayer(
    engine::Ref<InventoryManager> inventoryManager) {
  for (;;) {
    InventoryManager* carrier = inventoryManager.Get();
    if (!carrier) co_return;  // the carrier is gone
    Pickables::Pickable* item = nullptr;
    if (!TakeFrom(*carrier, item)) co_return;  // nothing left that this zone buys
    PlaySequence(*item);
    co_await _waitForSeconds;
  }
}

void PickableSellerBase::PlaySequence(Pickables::Pickable& item) {
  // A finished slot is reused and its generation raised, so a late callback of the old throw
  // cannot end the new one: with the slot at generation 2, a kill carrying 1 is ignored. Callbacks
  // keep the index, not a pointer, because emplace_back may move the entries.
  size_t slot = 0;
  while (slot < flights_.size() && flights_[slot].live) ++slot;
  if (slot == flights_.size()) flights_.emplace_back();
  Flight& f = flights_[slot];
  const unsigned generation = ++f.generation;
  f.item = &item;
  f.value = item.GetSellValue();
  f.kind = item.PickableTypes;
  f.live = true;
  ItemTaken.Invoke(item, f.value);

  const engine::Ref<PickableSellerBase> self = this;
  GetWorld()
      .Tweens()
      .Jump(item.GetObject(), GetTransform().Position(), _jumpHeight, 1, _jumpDuration)
      .OnComplete([self, slot, generation] {
        if (PickableSellerBase* s = self.Get()) s->EndFlight(slot, generation, true);
      })
      .OnKill([self, slot, generation] {
        if (PickableSellerBase* s = self.Get()) s->EndFlight(slot, generation, false);
      });
}

void PickableSellerBase::EndFlight(size_t slot, unsigned generation, bool landed) {
  if (slot >= flights_.size()) return;
  Flight& f = flights_[slot];
  if (!f.live || f.generation != generation) return;  // ended already (the kill after a landing)
  // Cleared before OnJump, so that a kill arriving while the item is being released finds the
  // flight ended and cannot settle it twice.
  f.live = false;
  Pickables::Pickable* item = f.item.Get();
  f.item = nullptr;
  ++soldByKind[static_cast<size_t>(f.kind) % kKindCount];
  PlayPooledSound(GetWorld(), _saleSound);
  if (landed && item && !item->GetObject().IsDestroyed())
    OnJump(*item);
  else
    CreditUnlanded(f.value);
}

// Catches an item destroyed in mid-air even if its tween reports nothing; the value stored at the
// take is still credited.
void PickableSellerBase::Update() {
  for (size_t i = 0; i < flights_.size(); ++i) {
    const Flight& f = flights_[i];
    if (!f.live) continue;
    const Pickables::Pickable* item = f.item.Get();
    if (!item || item->GetObject().IsDestroyed()) EndFlight(i, f.generation, false);
  }
}

// Settles the throws still in the air while the zone exists, since their callbacks reach it only
// through a weak reference.
void PickableSellerBase::OnDestroy() {
  for (size_t i = 0; i < flights_.size(); ++i)
    if (flights_[i].live) EndFlight(i, flights_[i].generation, false);
}

int PickableSellerBase::InFlight() const {
  int n = 0;
  for (const Flight& f : flights_) n += f.live ? 1 : 0;
  return n;
}

int PickableSellerBase::SoldCount() const {
  int n = 0;
  for (const int32_t k : soldByKind) n += k;
  return n;
}

}  // namespace Tillwork
