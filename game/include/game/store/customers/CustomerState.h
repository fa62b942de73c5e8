#pragma once
#include <cstdint>

// Where a customer is in its visit: walking to its shelf, taking items, in the cashier's line,
// being served.
enum class CustomerState : int32_t {
  GoToShelf = 0,
  PickUpItems = 1,
  GoToCashier = 2,
  PayAndGo = 3
};
