#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the cashier's types (the counter, its manager, the employee mark, the money pile, the
// box) to the data files. Needs the station, market and customer types declared before.
void RegisterCashierTypes(engine::TypeRegistry& registry);
