#pragma once
#include <cstdint>

// An employee's current job. The job search yields TREE or FACTORY; MARKETSHELF is never found,
// and an employee whose job were MARKETSHELF would do nothing.
enum class JobTypes : int32_t { NONE = 0, TREE = 1, MARKETSHELF = 2, FACTORY = 3 };
