#pragma once

namespace engine {
class TypeRegistry;
}

namespace Tillwork {
// Declares the resource spender and the unlock zones to the data files.
void RegisterSpenderTypes(engine::TypeRegistry& registry);
}  // namespace Tillwork
