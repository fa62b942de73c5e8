#pragma once

namespace engine {
class TypeRegistry;
}

namespace Tillwork {
// Declares the interface counters of resources to the data files.
void RegisterCounterTypes(engine::TypeRegistry& registry);
}  // namespace Tillwork
