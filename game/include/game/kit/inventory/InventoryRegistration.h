#pragma once

namespace engine {
class TypeRegistry;
}

namespace Tillwork {
// Declares the carried inventory's types to the data files.
void RegisterInventoryTypes(engine::TypeRegistry& registry);
}  // namespace Tillwork
