#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the employees (their job and state enumerations and the Employee component) to the
// data files. After the trees, the shelves and the factories they name.
void RegisterEmployeeTypes(engine::TypeRegistry& registry);
