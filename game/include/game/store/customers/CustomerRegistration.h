#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the customers' types (states, carrier types, the customer, its manager) to the data
// files.
void RegisterCustomerTypes(engine::TypeRegistry& registry);
