#pragma once

namespace engine {
class TypeRegistry;
}

// Collectors and collectables.
void RegisterCollectableTypes(engine::TypeRegistry& r);
