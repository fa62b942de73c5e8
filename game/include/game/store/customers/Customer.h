#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include <engine/Component.h>
#include <engine/Event.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Tween.h>

#include "game/store/customers/CustomerCarrierType.h"
#include "game/store/customers/CustomerState.h"

namespace engine {
class Animator;
class Canvas;
class Image;
class Label;
class NavMeshAgent;
class Object;
}  // namespace engine
namespace Tillwork {
class InventoryManager;
}
class MarketShelf;
class Cardboard;
class CashierMoneySpawner;

// A shopper: walks to a random open shelf, takes 1 to 5 items one per frame, then queues at the
// cashier. Its thought bubble shows the shelf's product and how many items it still wants.
class Customer : public engine::Component {
 public:
  engine::Ref<engine::Image> destinationShelfPng;
  engine::Ref<engine::Canvas> pngCanvas;
  engine::Ref<engine::Label> quantityText;
  engine::Ref<engine::Image> GoToCashierPng;
  engine::Ref<engine::Animator> animator;
  engine::Ref<Tillwork::InventoryManager> inventory;
  engine::Ref<engine::Object> cardboardMovePos;
  engine::Ref<engine::Object> TransformOfLine;  // the line position given by the cashier, or none
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<MarketShelf> _marketShelf;
  bool readyToPay = false;
  bool goCashier = false;
  bool customerHasPaid = false;
  ::CustomerState CustomerState = ::CustomerState::GoToShelf;
  CustomerCarrierType CarrierType = CustomerCarrierType::OnHand;
  int32_t totalCollectedCount = 0;
  int32_t amountToCollect = 0;
  engine::Action<> OnArrivedCashier;

  static constexpr float kShelfReachDistance = 2.f;  // world units
  static constexpr float kLineReachDistance = 0.5f;  // world units
  static constexpr int32_t kMaxItems = 5;

  // Tweens the animator's "WalkSpeed" from its value now to `value` over `duration` seconds,
  // beside any walk tween still running.
  void SetWalkAnimation(float value, float duration);
  void IsFirstOnLine(engine::Object* linePos);
  [[nodiscard]] float CalculateRemainingDistance() const;
  // Packs the items into `cardboard`, pays on `cashierMoneySpawner`, hands the box over and walks
  // out; ends with the customer's removal. Started by the cashier, on the cashier, tied to this
  // customer (Routine::TiedTo), so that it ends where it waits if the customer goes first.
  [[nodiscard]] engine::Routine DoPackageItems(
      engine::Ref<Cardboard> cardboard, engine::Ref<CashierMoneySpawner> cashierMoneySpawner);

  void Start() override;
  void Update() override;

 private:
  [[nodiscard]] bool ChooseShelf();  // false while no shelf is open
  void WaitForPickUp();
  // The walk value eases to 0 over 0.1 s, asked for on every frame at the shelf and at the line
  // position. Those tweens all run as long, so the older ones end first and are written over by
  // the newer ones on every update until then, and the newest reads its start value after the
  // one of the frame before has written: a tween older than those two changes nothing, and is
  // ended. Once the newest starts from +0 it writes nothing but +0 (+0 times the ease's
  // complement, plus +0), and so would the next: while no other walk tween runs, none is made.
  void EaseWalkToRest();
  // EaseWalkToRest's tween; it notes whether it started from +0.
  void MakeRestWalk();
  void GoToCashierLine();
  void RotateTo(float yDegrees);
  // The cashier's line: answers no room until the store has a cashier.
  [[nodiscard]] bool LineHasRoom() const;
  [[nodiscard]] bool IsFirstLinePosition(engine::Object* linePos) const;
  [[nodiscard]] engine::Object* JoinLine();
  void ClearCashierServiceLock();

  // Whether a walk tween to 0 made now would start from +0 and so write nothing else.
  [[nodiscard]] bool NextRestWalkStartsAtZero();
  [[nodiscard]] bool OtherWalksRunning();  // forgets the handles of those that ended

  static constexpr size_t kTrackedWalks = 4;  // other walk tweens kept track of at once

  // The last two turns of RotateTo.
  engine::Tween turn_;
  engine::Tween previousTurn_;
  // The last two of EaseWalkToRest's tweens, and whether the newer has started, and from +0.
  engine::Tween restWalk_;
  engine::Tween previousRestWalk_;
  uint32_t restWalkSerial_ = 0;  // counts them, so a start is noted only for the newest
  bool restWalkStarted_ = false;
  bool restWalkAtZero_ = false;
  // The walk tweens asked for through SetWalkAnimation; when more run at once than are kept,
  // WaitForPickUp no longer leaves any tween out.
  std::array<engine::Tween, kTrackedWalks> otherWalks_{};
  bool otherWalksUntracked_ = false;
};
