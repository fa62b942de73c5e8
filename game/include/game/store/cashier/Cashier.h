#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <engine/Component.h>
#include <engine/DataAsset.h>
#include <engine/Ref.h>
#include <engine/audio/AudioClip.h>

#include "game/kit/pickables/PickableTypes.h"

namespace engine {
class Object;
}
class Customer;
class CashierAI;
class CashierMoneySpawner;

// The counter: a line of customers at fixed positions, served one at a time while the counter is
// staffed (the player until the cashier employee is unlocked, then only that employee).
class Cashier : public engine::Component {
 public:
  std::vector<engine::Ref<Customer>> CustomerLine;         // index 0 is served
  engine::Ref<::CashierMoneySpawner> CashierMoneySpawner;  // where payment is piled
  std::vector<engine::Ref<engine::Object>>
      cashierLineTransforms;                               // line positions; 0 at the counter
  engine::TemplateRef cardboardBox;                        // the box template
  engine::Ref<engine::Object> cardboardBoxSpawnTransform;  // where a new box appears
  int32_t maximumCountOfLine = 3;                          // line length
  bool hasCompleted = false;  // service lock: set by a service check, cleared by waiting customers
  bool cashierAIHasUnlocked = false;   // from then on only the cashier employee staffs the counter
  engine::Ref<::CashierAI> CashierAI;  // the employee, inactive until unlocked
  engine::AudioClip* servedSound = nullptr;  // a customer served; shared asset, optional
  int32_t servedCustomers = 0;               // customers whose money is on the pile; run time only
  // Items paid for here, by kind (index = the kind's value), those that found no place in the box
  // included; counted when the money goes on the pile. Run time only.
  static constexpr size_t kKindCount =
      static_cast<size_t>(Tillwork::Pickables::PickableTypes::MMCHOCOLATE) + 1;
  std::array<int32_t, kKindCount> soldByKind{};

  static constexpr float kPackingDelaySeconds = 1.f;  // from the box's creation to the packing

  [[nodiscard]] bool IsCapacityEmpty() const;
  // Appends `customer` and returns its line position; none when it is in the line already.
  engine::Object* AddCustomer(Customer* customer);
  [[nodiscard]] bool IsFirstOnLine(const engine::Object* transform) const;
  // Removes the head of the line, whatever the argument.
  void LeaveFirstLine(Customer* customer);
  void RemoveCustomer(Customer* customer);
  // Moves every customer standing behind its place one position up.
  void CheckPossibleForwardMove();
  // One customer's payment: its items, counted by kind. Called once per paying customer.
  void RecordSale(const std::array<int32_t, kKindCount>& items);

  void Awake() override;
  void OnEnable() override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  void CheckCustomer();
};
