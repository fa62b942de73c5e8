#pragma once

namespace engine {
class TypeRegistry;
}

// The tile level generator's components and assets.
void RegisterLevelGenTypes(engine::TypeRegistry& r);
