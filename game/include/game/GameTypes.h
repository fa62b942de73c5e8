#pragma once

namespace engine {
class TypeRegistry;
}

// Declares every game component and data asset type to the data files.
void RegisterGameTypes(engine::TypeRegistry& registry);
