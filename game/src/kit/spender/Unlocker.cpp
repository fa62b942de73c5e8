#include "game/kit/spender/Unlocker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>

#include "game/base/pooling/PooledSound.h"
#include "game/base/pooling/PoolingSystem.h"
#include "game/base/utilities/ConfettiBurst.h"
#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/spender/ResourceSpender.h"
#include "game/store/Sounds.h"

// States: Waiting (nobody inside) -> Watching (the routine polls every 0.1 s until the carrier
// stands still and has a spender) -> Paying (the count-up tween runs) -> Unlocked (terminal).
// An exit during Paying pauses: the tween is killed, the paid amount stays, back to Waiting.
//
// The zone keeps one carrier: a second entrant replaces the stored one, and the earlier watch
// routine goes on polling. Any exit clears the stored carrier; a routine that then finds no
// stored carrier ends instead of using it, so after an exit nobody counts as inside until the
// next entry.
//
// Payment guarantees, whatever the order of entries, exits and frames:
// - at most one count-up runs (a new one replaces the old), and none outlives an exit, a
//   disable or the unlock;
// - the count-up's values only move the paid amount forward and never past the price, so the
//   sum of all payments is exactly the price and the unlock event is raised once;
// - no step takes more than the payer holds: if the money dropped meanwhile (spent elsewhere),
//   the step pays what is there and the payment pauses until the carrier enters again.
//
// A payer short of the price is answered once per entry, in the frame it stops (LateUpdate, after
// the movers), not at the watch routine's next poll: the price label shakes and shows what is
// missing for a moment. The answer only shows; whether and when the zone takes money is the watch
// routine's business alone.

namespace Tillwork {

namespace {
void StopBoardSound(engine::World& world) {
  if (Sounds* s = Sounds::Instance(world)) s->StopSound();
}

constexpr float kShakeTurns = 3.f;  // back-and-forth swings in one shake
}  // namespace

void Unlocker::OnEnable() { _onUnlocked.Add(this, &Unlocker::StopSound); }

// The label and the bar say what the zone holds from its first frame, so that a price changed in
// the data never ships under a stale label.
void Unlocker::Start() {
  ShowProgress();
  if (const engine::Label* label = _resourceCountText.Get()) ownColor_ = label->color;
  // One player pays in a store; its spender is there from the level's first frame.
  lookedAt_ = GetWorld().FindObjectOfType<ResourceSpender>();
  ShowPriceLook();
}

void Unlocker::OnDisable() {
  _onUnlocked.Remove(this, &Unlocker::StopSound);
  // Its routines end with the object; the count-up must not pay on for an inactive zone.
  StopPayment();
  EndShortAnswer();
  answeredEntry_ = true;
}

void Unlocker::StopSound() { StopBoardSound(GetWorld()); }

void Unlocker::OnTriggerEnter(engine::Collider& other) {
  if (!_canWork) return;
  auto* inventory = other.GetObject().GetComponent<InventoryManager>();
  if (!inventory) return;
  _inventoryManager = inventory;
  answeredEntry_ = false;
  _cor = StartRoutine(CheckInventory(engine::Ref<engine::Object>(&other.GetObject())));
}

void Unlocker::OnTriggerExit(engine::Collider& other) {
  if (!_canWork) return;
  if (!other.GetObject().GetComponent<InventoryManager>()) return;  // any carrier, not only ours
  StopBoardSound(GetWorld());
  StopPayment();
  StopRoutine(_cor);
  answeredEntry_ = true;
}

void Unlocker::LateUpdate() {
  ShowPriceLook();
  if (!_canWork || answeredEntry_) return;
  if (_spendingTween.IsActive()) {  // a payment runs (a second collider of the payer entered)
    answeredEntry_ = true;
    return;
  }
  const InventoryManager* carrier = _inventoryManager.Get();
  if (!carrier) {
    answeredEntry_ = true;
    return;
  }
  if (!carrier->IsInteractable()) return;  // still moving
  const ResourceSpender* spender = carrier->GetObject().GetComponent<ResourceSpender>();
  if (!spender) return;  // never pays, so nothing to answer; a later payer entering is asked anew
  answeredEntry_ = true;
  const int available = spender->GetRuntimeIntValue(_neededResource);
  // The same rule as the watch routine: the whole price, not the remainder.
  if (available < _requiredResource) AnswerShort(_requiredResource - std::max(0, available));
}

void Unlocker::AnswerShort(int missing) {
  EndShortAnswer();
  engine::Label* label = _resourceCountText.Get();
  if (!label) return;
  shownShortfall_ = missing;
  priceColor_ = label->color;
  label->color = _shortColor;
  std::string text = _shortFormat;
  if (const size_t at = text.find("{}"); at != std::string::npos)
    text.replace(at, 2, std::to_string(missing));
  label->SetText(std::move(text));

  // Sideways only, so that whatever else moves the label (a hover) keeps its other axes.
  engine::Object& priceObject = label->GetObject();
  priceX_ = priceObject.GetTransform().LocalPosition().x;
  engine::Ref<engine::Object> price(&priceObject);
  shakeTween_ = GetWorld()
                    .Tweens()
                    .Float([] { return 0.f; },
                           [this, price](float t) {
                             engine::Object* o = price.Get();
                             if (!o) return;
                             engine::Vec3 p = o->GetTransform().LocalPosition();
                             const float swing =
                                 std::sin(t * kShakeTurns * 2.f * std::numbers::pi_v<float>);
                             p.x = priceX_ + _shakeDistance * (1.f - t) * swing;
                             o->GetTransform().SetLocalPosition(p);
                           },
                           1.f, _shakeSeconds)
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(&GetObject());
  shortCall_ = DelayedCall(_shortSeconds, [this] { EndShortAnswer(); });
}

void Unlocker::EndShortAnswer() {
  if (shownShortfall_ == 0) return;
  shownShortfall_ = 0;
  shakeTween_.Kill(false);
  shakeTween_ = {};
  StopRoutine(shortCall_);
  if (engine::Label* label = _resourceCountText.Get()) {
    label->color = priceColor_;
    engine::Vec3 p = label->GetTransform().LocalPosition();
    p.x = priceX_;
    label->GetTransform().SetLocalPosition(p);
  }
  ShowProgress();
  ShowPriceLook();
}

void Unlocker::ShowPriceLook() {
  engine::Label* label = _resourceCountText.Get();
  if (!label || shownShortfall_ != 0) return;  // the shortfall's own colour wins while it shows
  const ResourceSpender* spender = lookedAt_.Get();
  // Compared with the whole price, the same rule as the watch routine's: a zone part paid still
  // waits for a payer holding the whole price. Plain while a payment runs (the money it takes
  // goes below the price) and while nobody is known to pay.
  const bool cannotPay = _canWork && !_spendingTween.IsActive() && spender &&
                         spender->GetRuntimeIntValue(_neededResource) < _requiredResource;
  if (cannotPay == showsCannotPay_ && label->color == (cannotPay ? _cannotPayColor : ownColor_))
    return;
  showsCannotPay_ = cannotPay;
  label->color = cannotPay ? _cannotPayColor : ownColor_;
}

void Unlocker::StopPayment() {
  // Killed before the references its updates use are cleared; no completion runs.
  _spendingTween.Kill(false);
  _spendingTween = {};
  _inventoryManager = nullptr;
  _resourceSpender = nullptr;
}

engine::Routine Unlocker::CheckInventory(engine::Ref<engine::Object> body) {
  for (;;) {
    // Cleared by an exit (or gone with its object): this routine has no carrier any more.
    const InventoryManager* carrier = _inventoryManager.Get();
    if (!carrier) co_return;
    if (!carrier->IsInteractable()) {  // still moving
      co_await _waitForSeconds;
      continue;
    }
    engine::Object* entered = body.Get();
    if (!entered) co_return;
    ResourceSpender* spender = entered->GetComponent<ResourceSpender>();
    if (!spender) {  // an employee or a customer never pays
      co_await _waitForSeconds;
      continue;
    }
    _resourceSpender = spender;
    lookedAt_ = spender;
    const int available = spender->GetRuntimeIntValue(_neededResource);
    // The whole price, not the remainder: a carrier short of it must leave and come back.
    if (available >= _requiredResource) StartPayment(available);
    co_return;
  }
}

void Unlocker::StartPayment(int available) {
  if (_requiredResource <= 0) {  // a price of nothing cannot be counted up to (and divides by 0)
    engine::Log::Error("Unlocker on \"" + GetObject().Path() +
                       "\" has no price; it cannot be paid");
    return;
  }
  EndShortAnswer();       // money enough after all (it arrived meanwhile): the price shows again
  answeredEntry_ = true;  // paying is the answer; the money it takes must not count as short
  _spendingTween.Kill(false);  // one count-up at a time, even with two routines watching
  ArcadeIdleHelper::SpendResource(GetWorld(), _requiredResource, _collectedResource, available,
                                  _spendingTween, _spendingSpeed, _spendingEase,
                                  [this](int x) { SpendMoney(x); });
  // Belongs to the zone's object: gone with it, the tween never calls back.
  _spendingTween.SetTarget(&GetObject());
}

void Unlocker::SpendMoney(int x) {
  ResourceSpender* spender = _resourceSpender.Get();
  if (!_canWork || !spender) {  // unlocked already, or the payer is gone: pay nothing more
    _spendingTween.Kill(false);
    return;
  }
  if (Sounds* s = Sounds::Instance(GetWorld())) s->PlaySpendMoney();

  // Forward only and never past the price (an overshooting ease must not pay twice).
  const int value = std::clamp(x, _lastSpentResourceAmount, _requiredResource);
  int delta = value - _lastSpentResourceAmount;
  const int held = std::max(0, spender->GetRuntimeIntValue(_neededResource));
  const bool short_ = delta > held;
  if (short_) delta = held;

  if (delta > 0) PlaySpendTick();
  spender->Spend(_neededResource, delta, GetTransform());
  spender->Hold(_neededResource, delta);  // saved as still the player's until the zone opens
  _collectedResource += delta;
  _lastSpentResourceAmount = _collectedResource;
  EndShortAnswer();
  ShowProgress();

  if (_collectedResource >= _requiredResource) {
    spender->Hold(_neededResource, -_collectedResource);  // spent for good, before the save
    Unlock();
  } else if (short_) {  // the money went elsewhere meanwhile: pause, as if the carrier had left
    _spendingTween.Kill(false);
    StopBoardSound(GetWorld());
  }
}

void Unlocker::PlaySpendTick() {
  const double now = GetWorld().GetTime().time;
  if (now - lastTick_ < _spendTickSeconds) return;
  lastTick_ = now;
  if (Sounds* s = Sounds::Instance(GetWorld())) PlayPooledSound(GetWorld(), s->spendSound);
}

void Unlocker::ShowProgress() {
  if (engine::Label* label = _resourceCountText.Get())
    label->SetText(std::to_string(_requiredResource - _collectedResource));
  if (engine::Image* bar = _progressBar.Get(); bar && _requiredResource > 0)
    bar->SetFillAmount(static_cast<float>(_collectedResource) /
                       static_cast<float>(_requiredResource));
}

void Unlocker::Unlock() {
  _spendingTween.Kill(false);
  StopRoutine(_cor);
  const bool first = !hasUnlocked;
  // Set before raising: a listener that reaches back into the zone finds it closed.
  _canWork = false;
  hasUnlocked = true;
  if (!first) return;
  // Paid in play: the burst goes up in the frame of the event, whose listeners sound the chime.
  if (PoolingSystem* pool = PoolingSystem::Instance(GetWorld()); pool && !_openBurst.empty())
    if (engine::Object* burst = pool->InstantiateAPS(_openBurst, GetTransform().Position()))
      if (auto* confetti = burst->GetComponent<ConfettiBurst>()) confetti->Play();
  _onUnlocked.Invoke();
}

}  // namespace Tillwork
