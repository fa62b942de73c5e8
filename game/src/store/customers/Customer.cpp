#include "game/store/customers/Customer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <engine/Label.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/ObjectStorage.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/cashier/Cardboard.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/cashier/CashierMoneySpawner.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/ShelfSlot.h"

namespace {
constexpr float kTurnSeconds = 0.5f;
constexpr float kRestWalkSeconds = 0.1f;   // the walk tween to 0 of every frame at rest
constexpr float kFirstInLineYaw = -180.f;  // degrees: faces the cashier
constexpr float kWaitingYaw = -90.f;       // degrees: faces along the line

// The packing timeline, seconds.
constexpr float kPackItemSeconds = 0.25f;  // after each item, and once more after the last
constexpr float kPaidTurnYaw = -90.f;      // degrees: turns away from the counter once paid
constexpr float kAfterCloseSeconds = 1.5f;
constexpr float kBoxJumpPower = 2.f;  // world units
constexpr float kBoxJumpSeconds = 0.5f;
constexpr float kBoxYaw = 90.f;  // degrees, in the hand
constexpr float kAfterHandOverSeconds = 1.f;
constexpr float kBeforeRemovalSeconds = 4.f;
}  // namespace

void Customer::SetWalkAnimation(float value, float duration) {
  engine::Animator* anim = animator.Get();
  if (!anim) return;
  // Earlier walk tweens keep running beside this one, each writing on its updates: the one that
  // ends last sets the value that stays. Moving up to the first place asks for 1 over 0.3 s and
  // then 0 over 0.1 s, so the customer walks up rather than gliding in the idle pose.
  // Owned by the animator's object: removing the customer ends its tweens before they can write
  // to an animator that is gone.
  const engine::Tween walk =
      GetWorld()
          .Tweens()
          .Float([anim] { return anim->GetFloat("WalkSpeed"); },
                 [anim](float v) { anim->SetFloat("WalkSpeed", v); }, value, duration)
          .SetTarget(&anim->GetObject());
  if (!walk.IsActive()) return;
  for (engine::Tween& kept : otherWalks_) {
    if (kept.IsActive()) continue;
    kept = walk;
    return;
  }
  otherWalksUntracked_ = true;
}

bool Customer::OtherWalksRunning() {
  if (otherWalksUntracked_) return true;
  bool running = false;
  for (engine::Tween& kept : otherWalks_) {
    if (kept.IsActive())
      running = true;
    else
      kept = {};  // an empty handle answers without a look-up
  }
  return running;
}

bool Customer::NextRestWalkStartsAtZero() {
  const engine::Animator* anim = animator.Get();
  if (!anim || OtherWalksRunning()) return false;
  // The last write before a new tween reads its start value is the newest rest tween's (the
  // ones before it end first).
  if (restWalk_.IsActive()) return restWalkAtZero_;
  restWalk_ = {};
  previousRestWalk_ = {};
  // Nothing writes the value before the new tween reads it: +0, not -0, which it would turn.
  return std::bit_cast<uint32_t>(anim->GetFloat("WalkSpeed")) == 0u;
}

void Customer::MakeRestWalk() {
  engine::Animator* anim = animator.Get();
  if (!anim) return;
  const uint32_t serial = ++restWalkSerial_;
  engine::Ref<Customer> self(this);
  engine::Tween walk =
      GetWorld()
          .Tweens()
          .Float(
              [anim, self, serial] {
                const float start = anim->GetFloat("WalkSpeed");
                if (Customer* c = self.Get(); c && c->restWalkSerial_ == serial) {
                  c->restWalkStarted_ = true;
                  c->restWalkAtZero_ = std::bit_cast<uint32_t>(start) == 0u;
                }
                return start;
              },
              [anim](float v) { anim->SetFloat("WalkSpeed", v); }, 0.f, kRestWalkSeconds)
          .SetTarget(&anim->GetObject());
  // Ended only once the one that stays has read its start value (two asked for in one frame):
  // until then that one still reads what the older one writes.
  if (restWalkStarted_) previousRestWalk_.Kill();
  previousRestWalk_ = restWalk_;
  restWalk_ = walk;
  restWalkStarted_ = false;  // both known once it starts
  restWalkAtZero_ = false;
}

void Customer::EaseWalkToRest() {
  if (!NextRestWalkStartsAtZero()) MakeRestWalk();
}

float Customer::CalculateRemainingDistance() const {
  const engine::NavMeshAgent* a = agent.Get();
  // No path counts as arrived.
  if (!a || !a->HasPath()) return 0.f;
  return glm::distance(GetTransform().Position(), a->Destination());
}

bool Customer::ChooseShelf() {
  thread_local std::vector<MarketShelf*> shelves;
  shelves.clear();
  GetWorld().FindObjectsOfType<MarketShelf>(shelves, false);
  std::erase_if(shelves, [](const MarketShelf* s) { return !s->IsActiveAndEnabled(); });
  if (shelves.empty()) return false;
  const int index = GetWorld().GetRandom().Range(0, static_cast<int>(shelves.size()));
  MarketShelf* shelf = shelves[static_cast<size_t>(index)];
  _marketShelf = shelf;
  if (engine::NavMeshAgent* a = agent.Get())
    (void)a->SetDestination(shelf->GetTransform().Position());
  if (engine::Image* png = destinationShelfPng.Get()) png->sprite = shelf->marketShelfPng;
  return true;
}

void Customer::Start() {
  // Without an open shelf the customer waits where it is and chooses in a later frame.
  (void)ChooseShelf();
  this->CustomerState = ::CustomerState::GoToShelf;
  amountToCollect = GetWorld().GetRandom().Range(1, kMaxItems + 1);
  if (engine::Label* text = quantityText.Get()) text->SetText(std::to_string(amountToCollect));
  SetWalkAnimation(1.f, 1.f);
}

void Customer::Update() {
  switch (this->CustomerState) {
    case ::CustomerState::GoToShelf:
      if (!_marketShelf.Get() && !ChooseShelf()) return;
      if (CalculateRemainingDistance() <= kShelfReachDistance) {
        if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(true);
        this->CustomerState = ::CustomerState::PickUpItems;
      }
      return;
    case ::CustomerState::PickUpItems:
      WaitForPickUp();
      return;
    case ::CustomerState::GoToCashier:
      if (!goCashier) {
        goCashier = true;
        DelayedCall(GetWorld().GetRandom().Range(1.f, 2.f), [this] { GoToCashierLine(); });
      }
      // Repeated on every frame the customer stands at its line position.
      if (CalculateRemainingDistance() <= kLineReachDistance) {
        ClearCashierServiceLock();
        OnArrivedCashier.Invoke();
      }
      return;
    case ::CustomerState::PayAndGo:
      return;  // the cashier's packing routine drives the customer
  }
}

// The first occupied slot's item, the one GiveCustomerItem would hand out; null when none.
static Tillwork::Pickables::Pickable* NextShelfItem(const MarketShelf& shelf) {
  for (const auto& ref : shelf.ShelfSlots) {
    const ShelfSlot* s = ref.Get();
    if (!s || s->isAvailable) continue;
    if (Tillwork::Pickables::Pickable* p = s->Pickable.Get()) return p;
  }
  return nullptr;
}

// The stack's own room: the inventory's CanTakePickable answers no to every carrier without a
// mover, which keeps stations away from customers but says nothing about their room.
static bool HasRoomFor(Tillwork::InventoryManager& inv, Tillwork::Pools::PickablePoolerSO* pool) {
  return Tillwork::InventoryManager::IsVisibleKind(pool)
             ? inv._inventoryVisible.CanTakePickable(pool)
             : inv._inventoryInvisible.CanTakePickable(pool);
}

void Customer::WaitForPickUp() {
  EaseWalkToRest();
  MarketShelf* shelf = _marketShelf.Get();
  Tillwork::InventoryManager* inv = inventory.Get();
  if (shelf && inv && totalCollectedCount < amountToCollect) {
    // An item the stack cannot hold stays on the shelf: taking it would leave it outside any pile.
    Tillwork::Pickables::Pickable* next = NextShelfItem(*shelf);
    if (next && HasRoomFor(*inv, next->Pool())) {
      ShelfSlot* slot = shelf->GiveCustomerItem();
      if (slot && slot->Pickable.Get()) {
        Tillwork::Pickables::Pickable* item = slot->Pickable.Get();
        slot->ClearSlot();
        inv->AddPickable(item);
        ++totalCollectedCount;
        if (engine::Label* text = quantityText.Get())
          text->SetText(std::to_string(amountToCollect - totalCollectedCount));
      }
    }
  }
  if (totalCollectedCount == amountToCollect) {
    if (engine::Label* text = quantityText.Get())
      if (engine::Object* bubble = text->GetObject().Parent()) bubble->SetActive(false);
    if (engine::Image* png = GoToCashierPng.Get()) png->GetObject().SetActive(true);
    if (LineHasRoom()) this->CustomerState = ::CustomerState::GoToCashier;
  }
}

void Customer::GoToCashierLine() {
  SetWalkAnimation(1.f, 0.1f);
  if (engine::Animator* anim = animator.Get()) anim->SetBool("Carrying", true);
  if (!LineHasRoom()) {
    goCashier = false;  // the next frame schedules a new attempt
    return;
  }
  engine::Object* linePos = JoinLine();
  TransformOfLine = linePos;
  if (!linePos) {
    goCashier = false;
    return;
  }
  IsFirstOnLine(linePos);
  if (engine::NavMeshAgent* a = agent.Get()) {
    a->SetIsStopped(false);
    (void)a->SetDestination(linePos->GetTransform().Position());
  }
}

void Customer::IsFirstOnLine(engine::Object* linePos) {
  // Fixed at joining: moving up the line later keeps these actions.
  OnArrivedCashier.Add([this] {
    if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(true);
    EaseWalkToRest();
    if (engine::Animator* anim = animator.Get()) anim->SetBool("Carrying", true);
  });
  if (IsFirstLinePosition(linePos)) {
    OnArrivedCashier.Add([this] { RotateTo(kFirstInLineYaw); });
    readyToPay = true;
  } else {
    OnArrivedCashier.Add([this] { RotateTo(kWaitingYaw); });
  }
}

void Customer::RotateTo(float yDegrees) {
  // Customers are scene roots, so their local rotation is their world rotation.
  engine::Tween turn =
      GetWorld().Tweens().RotateLocal(GetObject(), engine::Vec3(0.f, yDegrees, 0.f), kTurnSeconds);
  // Asked for on every frame at the line position. The turns all run as long, so an older one
  // ends first and is written over by the newer ones on every update, and the newest reads its
  // start angles after the one before it has written: a turn older than the two newest changes
  // nothing, and is ended, once the one that stays has started (and so read its own start).
  if (turn_.Elapsed() > 0.f) previousTurn_.Kill();
  previousTurn_ = turn_;
  turn_ = turn;
}

// The cashier's line. Until the store has a cashier there is no line: no room, no position.
bool Customer::LineHasRoom() const {
  const Cashier* cashier = CashierManager::StoreCashier(GetWorld());
  return cashier && cashier->IsCapacityEmpty();
}

bool Customer::IsFirstLinePosition(engine::Object* linePos) const {
  const Cashier* cashier = CashierManager::StoreCashier(GetWorld());
  return cashier && cashier->IsFirstOnLine(linePos);
}

engine::Object* Customer::JoinLine() {
  Cashier* cashier = CashierManager::StoreCashier(GetWorld());
  return cashier ? cashier->AddCustomer(this) : nullptr;
}

void Customer::ClearCashierServiceLock() {
  if (Cashier* cashier = CashierManager::StoreCashier(GetWorld())) cashier->hasCompleted = false;
}

engine::Routine Customer::DoPackageItems(engine::Ref<Cardboard> cardboard,
                                         engine::Ref<CashierMoneySpawner> cashierMoneySpawner) {
  // The routine runs on the cashier, tied to this customer: it ends where it waits once the
  // customer is gone (removed with an unloaded scene, say).
  engine::World& world = GetWorld();

  // 1. The items of the stack, in hierarchy order.
  this->CustomerState = ::CustomerState::PayAndGo;
  // Looked up in room kept from the last customer; only the handles stay with the routine, in
  // the engine's recycled storage (the last customer's list gave its block back).
  thread_local std::vector<Tillwork::Pickables::Pickable*> found;
  found.clear();
  GetObject().GetComponentsInChildren(found, false);
  using ItemRef = engine::Ref<Tillwork::Pickables::Pickable>;
  std::vector<ItemRef, engine::StorageAllocator<ItemRef>> items(found.begin(), found.end());
  found.clear();
  int owed = 0;

  // 2. Each item is paid for and jumps into the box, one every 0.25 s. The box uses the slot list
  // of the first item's kind for all of them: chosen once, here.
  if (Cardboard* box = cardboard.Get(); box && !items.empty()) {
    const Tillwork::Pickables::Pickable* first = items.front().Get();
    const Cardboard::SlotList* slots = first ? box->SlotToUse(*first) : nullptr;
    if (slots)
      box->slotsInBox.assign(slots->begin(), slots->end());
    else
      box->slotsInBox.clear();
  }
  std::array<int32_t, Cashier::kKindCount> byKind{};
  for (const auto& ref : items) {
    if (Tillwork::Pickables::Pickable* item = ref.Get()) {
      owed += item->GetSellValue();
      if (const auto k = static_cast<size_t>(item->PickableTypes); k < byKind.size()) ++byKind[k];
      if (Cardboard* box = cardboard.Get()) box->MoveToSlot(*item);
    }
    co_await engine::Wait{kPackItemSeconds};
  }

  // 3.
  co_await engine::Wait{kPackItemSeconds};

  // 4. The box closes and the money goes on the pile, all at once.
  if (Cardboard* box = cardboard.Get())
    if (engine::Animator* anim = box->GetObject().GetComponentInChildren<engine::Animator>())
      anim->SetBool("CloseBox", true);
  if (CashierMoneySpawner* spawner = cashierMoneySpawner.Get()) spawner->SpawnXAmount(owed);
  if (Cashier* cashier = CashierManager::StoreCashier(GetWorld())) {
    ++cashier->servedCustomers;
    cashier->RecordSale(byKind);
  }
  RotateTo(kPaidTurnYaw);
  co_await engine::Wait{kAfterCloseSeconds};

  // 5. The box is handed over.
  engine::Object* hands = cardboardMovePos.Get();
  if (Cardboard* box = cardboard.Get(); box && hands) {
    engine::Object& boxObject = box->GetObject();
    boxObject.SetParent(hands, true);
    (void)Tillwork::ArcadeIdleHelper::Jump(boxObject.GetTransform(), hands->GetTransform(),
                                           kBoxJumpPower, 1, kBoxJumpSeconds);
    world.Tweens().RotateLocal(boxObject, engine::Vec3(0.f, kBoxYaw, 0.f), kBoxJumpSeconds);
  }
  co_await engine::Wait{kAfterHandOverSeconds};

  // 6. Off to the exit; the line moves up.
  engine::NavMeshAgent* a = agent.Get();
  if (a) a->SetIsStopped(false);
  if (engine::Canvas* canvas = pngCanvas.Get()) canvas->GetObject().SetActive(false);
  CashierManager* manager = CashierManager::Instance(GetWorld());
  if (const engine::Object* exit = manager ? manager->customerExitPosition.Get() : nullptr;
      exit && a)
    (void)a->SetDestination(exit->GetTransform().Position());
  SetWalkAnimation(1.f, 1.f);
  if (Cashier* cashier = CashierManager::StoreCashier(GetWorld())) {
    cashier->LeaveFirstLine(this);
    cashier->CheckPossibleForwardMove();
  }
  co_await engine::Wait{kBeforeRemovalSeconds};

  // 7. One or two newcomers; this customer leaves the scene with its stack and the box, and the
  // sold items with them (never back to their pools).
  if (CustomerManager* customers = CustomerManager::Instance(GetWorld()))
    (void)customers->StartRoutine(customers->SpawnEnemy(world.GetRandom().Range(1, 3)));
  world.Destroy(&GetObject());
}
