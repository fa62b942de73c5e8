#pragma once
#include <cstdint>

// How a customer carries its items; the cashier serves only customers carrying on hand.
enum class CustomerCarrierType : int32_t { OnHand = 0, OnBasket = 1 };
