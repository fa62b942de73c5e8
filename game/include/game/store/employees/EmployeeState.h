#pragma once
#include <cstdint>

// A designer-visible note on an employee; the job loop neither reads nor writes it.
enum class EmployeeState : int32_t { WAIT = 0, COLLECT = 1, DELIVER = 2 };
