#pragma once
#include <cstdint>

// A designer-visible note on an employee; the job loop neither reads nor writes it.
enum class DeliveryState : int32_t { MARKETSHELF = 0, FACTORY = 1 };
