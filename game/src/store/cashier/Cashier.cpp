#include "game/store/cashier/Cashier.h"

#include <algorithm>

#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/physics/Collider.h>

#include "game/base/pooling/PooledSound.h"
#include "game/store/cashier/CashierAI.h"
#include "game/store/cashier/CashierMoneySpawner.h"
#include "game/store/cashier/Cardboard.h"
#include "game/store/customers/Customer.h"

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kCashierAITag = "CashierAI";
constexpr float kMoveUpWalkSeconds = 0.3f;  // walk animation fade-in when moving up
constexpr float kStopWalkSeconds = 0.1f;
}  // namespace

void Cashier::Awake() {
  // Room for a full line up front: joining never allocates.
  CustomerLine.reserve(static_cast<size_t>(std::max(maximumCountOfLine, 0)));
}

void Cashier::OnEnable() {
  // Restores the employee unlocked in an earlier game; its own OnEnable takes over the counter.
  if (GetWorld().GetPrefs().GetInt(CashierAI::kPrefKey, 0) != 1) return;
  if (::CashierAI* ai = CashierAI.Get()) ai->GetObject().SetActive(true);
}

bool Cashier::IsCapacityEmpty() const {
  return static_cast<int32_t>(CustomerLine.size()) < maximumCountOfLine;
}

engine::Object* Cashier::AddCustomer(Customer* customer) {
  if (!customer) return nullptr;
  for (const auto& c : CustomerLine)
    if (c.Get() == customer) return nullptr;
  const size_t index = CustomerLine.size();
  // A line longer than its positions would leave the newcomer nowhere to stand: refused.
  if (index >= cashierLineTransforms.size()) return nullptr;
  CustomerLine.emplace_back(customer);
  return cashierLineTransforms[index].Get();
}

bool Cashier::IsFirstOnLine(const engine::Object* transform) const {
  return transform && !cashierLineTransforms.empty() &&
         cashierLineTransforms.front().Get() == transform;
}

void Cashier::LeaveFirstLine(Customer* /*customer*/) {
  if (!CustomerLine.empty()) CustomerLine.erase(CustomerLine.begin());
}

void Cashier::RemoveCustomer(Customer* customer) {
  if (CustomerLine.empty()) return;
  auto it =
      std::find_if(CustomerLine.begin(), CustomerLine.end(),
                   [customer](const engine::Ref<Customer>& c) { return c.Get() == customer; });
  if (it != CustomerLine.end()) CustomerLine.erase(it);
}

void Cashier::CheckPossibleForwardMove() {
  for (size_t a = 0; a < CustomerLine.size(); ++a) {
    Customer* customer = CustomerLine[a].Get();
    if (!customer) continue;
    const engine::Object* place = customer->TransformOfLine.Get();
    auto it = std::find_if(
        cashierLineTransforms.begin(), cashierLineTransforms.end(),
        [place](const engine::Ref<engine::Object>& t) { return place && t.Get() == place; });
    if (it == cashierLineTransforms.end()) continue;
    const size_t b = static_cast<size_t>(it - cashierLineTransforms.begin());
    if (a >= b) continue;
    // One place up per call; one call per departure.
    engine::Object* next = cashierLineTransforms[b - 1].Get();
    customer->TransformOfLine = next;
    engine::NavMeshAgent* agent = customer->agent.Get();
    if (agent) agent->SetIsStopped(false);
    customer->SetWalkAnimation(1.f, kMoveUpWalkSeconds);
    if (agent && next) (void)agent->SetDestination(next->GetTransform().Position());
    if (b - 1 == 0) {
      // Servable while it is still walking up.
      customer->SetWalkAnimation(0.f, kStopWalkSeconds);
      customer->readyToPay = true;
    }
  }
}

void Cashier::RecordSale(const std::array<int32_t, kKindCount>& items) {
  for (size_t k = 0; k < kKindCount; ++k) soldByKind[k] += items[k];
  PlayPooledSound(GetWorld(), servedSound);
}

void Cashier::OnTriggerStay(engine::Collider& other) {
  const char* required = cashierAIHasUnlocked ? kCashierAITag : kPlayerTag;
  if (!other.GetObject().CompareTag(required)) return;
  if (CustomerLine.empty() || hasCompleted) return;
  hasCompleted = true;
  CheckCustomer();
}

void Cashier::CheckCustomer() {
  Customer* customer = CustomerLine.front().Get();
  if (!customer) return;
  if (!customer->readyToPay || customer->customerHasPaid ||
      customer->CarrierType != CustomerCarrierType::OnHand)
    return;  // the next check tries again once a waiting customer clears the lock
  customer->customerHasPaid = true;
  engine::Object* box = GetWorld().Instantiate(cardboardBox);
  if (!box) return;  // a missing template has been logged
  engine::Transform& t = box->GetTransform();
  if (const engine::Object* spawn = cardboardBoxSpawnTransform.Get())
    t.SetPosition(spawn->GetTransform().Position());
  t.SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  engine::Ref<Customer> who(customer);
  engine::Ref<Cardboard> packed(box->GetComponent<Cardboard>());
  engine::Ref<engine::Object> boxRef(box);
  DelayedCall(kPackingDelaySeconds, [this, who, packed, boxRef] {
    Customer* c = who.Get();
    if (!c || !packed.Get()) {
      // Nobody to pack for, or nothing to pack into: the box would stand at the counter for good.
      if (engine::Object* b = boxRef.Get()) GetWorld().Destroy(b);
      return;
    }
    (void)StartRoutine(c->DoPackageItems(packed, CashierMoneySpawner).TiedTo(*c));
  });
}
