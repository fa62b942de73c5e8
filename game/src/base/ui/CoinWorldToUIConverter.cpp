#include "game/base/ui/CoinWorldToUIConverter.h"

#include <utility>

#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/ui/Camera.h>

#include "game/base/EventManager.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/base/pooling/PoolingSystem.h"

void CoinWorldToUIConverter::OnEnable() {
  EventManager::OnGemCollected.Add(this, &CoinWorldToUIConverter::OnGemCollected);
  if (_moneyCounter)
    _moneyCounter->ResourceArrived.Add(this, &CoinWorldToUIConverter::OnMoneyArrived);
}

void CoinWorldToUIConverter::OnDisable() {
  EventManager::OnGemCollected.Remove(this, &CoinWorldToUIConverter::OnGemCollected);
  if (_moneyCounter)
    _moneyCounter->ResourceArrived.Remove(this, &CoinWorldToUIConverter::OnMoneyArrived);
}

bool CoinWorldToUIConverter::WorldToCanvas(const engine::Vec3& world,
                                           engine::Vec3& onCanvas) const {
  const engine::Camera* camera = engine::Camera::Main(GetWorld());
  engine::Canvas* canvas = Canvas.Get();
  if (!camera || !canvas) return false;
  const engine::Vec3 screen = camera->WorldToScreenPoint(world);
  if (screen.z <= 0.f) return false;  // behind the camera
  onCanvas =
      canvas->CanvasToWorldPoint(canvas->ScreenToCanvasPoint(engine::Vec2(screen.x, screen.y)));
  return true;
}

int CoinWorldToUIConverter::FlightsInAir() const {
  int n = 0;
  for (const Flight& f : flights_) n += f.live ? 1 : 0;
  return n;
}

void CoinWorldToUIConverter::OnGemCollected(engine::Vec3 position,
                                            std::function<void()> onCompleted) {
  engine::Object* target = GemImageTarget.Get();
  Flight flight;
  flight.gem = true;
  flight.onCompleted = std::move(onCompleted);
  if (target && Fly(position, *target, std::move(flight))) return;
  // No coin to show: the gem was counted when it was taken, so the reaction is over.
  if (flight.onCompleted) flight.onCompleted();
}

void CoinWorldToUIConverter::OnMoneyArrived(engine::Vec3 position) {
  Tillwork::ResourceUI* counter = _moneyCounter ? _moneyCounter->RuntimeValue() : nullptr;
  if (!counter) return;  // no counter showing: nothing to fly to
  engine::Object* icon = counter->ResourceImageScalable.Get();
  counter->ExpectArrival();
  Flight flight;
  flight.counter = counter;
  if (icon && Fly(position, *icon, std::move(flight))) return;
  counter->Arrive();
}

bool CoinWorldToUIConverter::Fly(const engine::Vec3& from, engine::Object& target,
                                 Flight&& flight) {
  PoolingSystem* pool = PoolingSystem::Instance(GetWorld());
  if (!pool) return false;
  engine::Vec3 start = target.GetTransform().Position();  // unseen points start at the counter
  (void)WorldToCanvas(from, start);
  engine::Object* clone = pool->InstantiateAPS(kCoinImageId, start);
  if (!clone) return false;
  // A clone given back early (before a scene load) may be handed out again while its old flight
  // still runs: that flight lets go of it and ends now.
  for (size_t i = 0; i < flights_.size(); ++i) {
    Flight& old = flights_[i];
    if (!old.live || old.clone.Get() != clone) continue;
    old.ownsClone = false;
    old.tween.Kill();  // its kill callback ends it
    if (old.live) EndFlight(i, old.generation, false);
  }
  clone->SetParent(&target, true);

  size_t slot = 0;
  while (slot < flights_.size() && flights_[slot].live) ++slot;
  if (slot == flights_.size()) flights_.emplace_back();
  Flight& f = flights_[slot];
  const unsigned generation = f.generation + 1;
  f = std::move(flight);
  f.clone = clone;
  f.live = true;
  f.ownsClone = true;
  f.generation = generation;
  const engine::Ref<CoinWorldToUIConverter> self = this;
  f.tween = GetWorld()
                .Tweens()
                .Move(*clone, target.GetTransform().Position(), GEM_MOVEMENT_DURATION)
                .SetEase(engine::Ease::InCirc)
                .OnComplete([self, slot, generation] {
                  if (CoinWorldToUIConverter* c = self.Get()) c->EndFlight(slot, generation, true);
                })
                .OnKill([self, slot, generation] {
                  if (CoinWorldToUIConverter* c = self.Get()) c->EndFlight(slot, generation, false);
                });
  return true;
}

void CoinWorldToUIConverter::EndFlight(size_t slot, unsigned generation, bool landed) {
  if (slot >= flights_.size()) return;
  Flight& f = flights_[slot];
  if (!f.live || f.generation != generation) return;  // ended already (kill after completion)
  f.live = false;
  f.tween = {};
  if (f.ownsClone)
    if (PoolingSystem* pool = PoolingSystem::Instance(GetWorld())) pool->DestroyAPS(f.clone.Get());
  f.clone = nullptr;
  if (Tillwork::ResourceUI* counter = f.counter.Get()) counter->Arrive(landed);
  f.counter = nullptr;
  // A gem's coin was counted when the gem was taken (CollectableBase): the landing only ends the
  // reaction, so one gem is one coin.
  if (f.gem && landed) {
    std::function<void()> done = std::move(f.onCompleted);
    f.onCompleted = nullptr;
    if (done) done();
  }
  f.onCompleted = nullptr;
}
