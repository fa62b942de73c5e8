#pragma once
#include <engine/Ref.h>

#include "game/base/Singleton.h"

namespace engine {
class Object;
}
class Cashier;

// How customers find the store's cashier and the point where paid customers walk out.
class CashierManager : public Singleton<CashierManager> {
 public:
  engine::Ref<::Cashier> Cashier;
  engine::Ref<engine::Object> customerExitPosition;

  // The store's cashier in `world`, or null while the level has none (or no manager).
  [[nodiscard]] static ::Cashier* StoreCashier(engine::World& world);
};
