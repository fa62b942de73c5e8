#pragma once
#include <engine/Component.h>

class Cashier;

// Marks the cashier employee: once its object is enabled, only it staffs the counter, and the
// unlock is kept in the preference "Cashier".
class CashierAI : public engine::Component {
 public:
  static constexpr const char* kPrefKey = "Cashier";

  void OnEnable() override;

 private:
  [[nodiscard]] ::Cashier* FindCashier() const;
};
