#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the chocolate store's own components to the data files.
void RegisterStoreTypes(engine::TypeRegistry& registry);
