#pragma once
#include <string>

#include <engine/Component.h>
#include <engine/Ease.h>
#include <engine/Event.h>
#include <engine/Label.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Tween.h>
#include <engine/ui/Image.h>

namespace Tillwork {

namespace Pools {
class PickableResourcePoolerSO;
}
class InventoryManager;
class ResourceSpender;

// An unlock zone: a player standing still in it with at least the whole price pays the price
// coin by coin over `_spendingSpeed` seconds; fully paid, it raises `_onUnlocked` once and
// works no more. Leaving pauses the payment and keeps what was paid. See Unlocker.cpp.
class Unlocker : public engine::Component {
 public:
  engine::Event<> _onUnlocked;                    // listeners in data open what the zone guards
  engine::Ref<engine::Label> _resourceCountText;  // the amount still to pay
  engine::Ref<engine::Image> _progressBar;        // fill: the paid share
  Pools::PickableResourcePoolerSO* _neededResource = nullptr;
  engine::Ease _spendingEase = engine::kDefaultEase;
  float _spendingSpeed = 0.f;                       // seconds to pay the whole price (0 to 100)
  int _requiredResource = 0;                        // the price, > 0
  engine::Ref<InventoryManager> _inventoryManager;  // the carrier inside; none when nobody is
  engine::Ref<ResourceSpender> _resourceSpender;    // its spender, once recognised as a payer
  engine::Tween _spendingTween;                     // the running count-up
  engine::RoutineHandle _cor;                       // the watch routine
  engine::Wait _waitForSeconds{0.1f};
  int _lastSpentResourceAmount = 0;  // the last value of the count-up
  int _collectedResource = 0;        // paid so far; equals _lastSpentResourceAmount
  bool _canWork = true;              // false once unlocked
  bool hasUnlocked = false;
  std::string UnlockerTutorialDescription;  // the guide's hint while this zone is next
  // The answer to a payer who stops in the zone holding less than the price: the price label
  // shakes sideways and shows `_shortFormat` ("{}" stands for the missing amount) in
  // `_shortColor` for `_shortSeconds`, then the remaining amount again.
  std::string _shortFormat = "-{}";
  engine::Vec4 _shortColor{0.72f, 0.09f, 0.07f, 1.f};  // dark enough to read on the cream floor
  float _shortSeconds = 1.2f;                          // how long the missing amount shows
  float _shakeSeconds = 0.4f;                          // the shake, within that time
  float _shakeDistance = 0.15f;  // world units to each side at the start of the shake
  // The paying tick, the sound board's spend clip on a pooled player: at most one every this
  // many seconds while coins go in, so a long payment ticks rather than drones.
  float _spendTickSeconds = 0.1f;
  // The keyed pool's record of the burst shown where the zone stands when it is paid in play
  // (not when the progression reopens it at start); empty for none.
  std::string _openBurst = "UnlockBurst";
  // The price label's colour while the player holds less than the zone takes to start paying
  // (the whole price, as the watch routine asks) and no payment runs, so an out-of-reach zone
  // reads as such.
  engine::Vec4 _cannotPayColor{0.62f, 0.6f, 0.58f, 0.7f};

  void OnEnable() override;
  // Shows the zone's own price and paid share, whatever the scene stored in its label and bar.
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  // Answers a payer short of the price in the frame it stops (after the movers have run).
  void LateUpdate() override;

  // The missing amount while the zone shows it, else 0.
  [[nodiscard]] int ShownShortfall() const { return shownShortfall_; }
  // True while the price shows the look of a price the player cannot pay yet.
  [[nodiscard]] bool ShowsCannotPay() const { return showsCannotPay_; }

  // Stops the sound board (listener of the zone's own unlock event while enabled).
  void StopSound();

 private:
  engine::Routine CheckInventory(engine::Ref<engine::Object> body);
  void StartPayment(int available);
  void SpendMoney(int x);
  void ShowProgress();
  void PlaySpendTick();
  void Unlock();
  void StopPayment();
  void AnswerShort(int missing);
  void EndShortAnswer();
  void ShowPriceLook();

  bool answeredEntry_ = true;  // the carrier inside has had its answer (or there is none)
  int shownShortfall_ = 0;
  engine::Vec4 priceColor_{1.f};  // the label's colour before the shortfall showed
  engine::Vec4 ownColor_{1.f};    // the label's colour as the scene made it
  // The player whose money the price's look follows: the first spender found at start, or the
  // last payer recognised in the zone.
  engine::Ref<ResourceSpender> lookedAt_;
  bool showsCannotPay_ = false;
  float priceX_ = 0.f;      // the label's own local x while it shakes
  double lastTick_ = -1e9;  // game time of the last paying tick
  engine::Tween shakeTween_;
  engine::RoutineHandle shortCall_;
};

}  // namespace Tillwork
